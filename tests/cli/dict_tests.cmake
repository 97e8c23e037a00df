# quillmark-cli dict against a real dictionary file in a fresh program folder.
add_test(NAME cli_dict
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/dict_cli_test.sh $<TARGET_FILE:quillmark-cli>)
set_tests_properties(cli_dict PROPERTIES
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8" TIMEOUT 120)
add_test(NAME cli_dict_terminal
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/dict_terminal_test.py $<TARGET_FILE:quillmark-cli>)
set_tests_properties(cli_dict_terminal PROPERTIES
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8" TIMEOUT 120)
