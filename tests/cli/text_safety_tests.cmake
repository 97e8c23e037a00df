# File names and tags that try to forge quillmark-cli's output or an export file.
add_test(NAME cli_text_safety
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/text_safety_cli_test.sh $<TARGET_FILE:quillmark-cli>)
set_tests_properties(cli_text_safety PROPERTIES
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8" TIMEOUT 120)
