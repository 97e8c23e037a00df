# quillmark-cli export, reorganise and rename-tag on a real tree in a fresh program folder.
add_test(NAME cli_maintenance
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/maintenance_cli_test.sh $<TARGET_FILE:quillmark-cli>)
set_tests_properties(cli_maintenance PROPERTIES
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8" TIMEOUT 120)
