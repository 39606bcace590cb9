# The screenshot run of the real program: stores the demo login for its automatic logon.
add_executable(tarnexseed tests/shots/seedlogon.cpp)
target_link_libraries(tarnexseed PRIVATE tarnexcore)
