# quillmark-cli tag add/remove/add-below/clear-below and folder-tags on a real tree.
add_test(NAME cli_tagging
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tagging_cli_test.sh $<TARGET_FILE:quillmark-cli>)
set_tests_properties(cli_tagging PROPERTIES
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8" TIMEOUT 120)
