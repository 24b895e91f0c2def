# Passed as CMAKE_PROJECT_INCLUDE by run.sh: adds this folder's targets to the main project
# once all of its libraries exist.
cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL include [[${CMAKE_CURRENT_LIST_DIR}/CMakeLists.txt]])")
