# Two quillmark-cli processes at once on the same folders and dictionary.
add_test(NAME cli_concurrency
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/concurrency_cli_test.sh $<TARGET_FILE:quillmark-cli>)
set_tests_properties(cli_concurrency PROPERTIES
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8" TIMEOUT 600)
