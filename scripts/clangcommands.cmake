# Turns the build's compile commands into one shell command a line that has
# clang check the syntax of one of the project's sources (nothing is
# written; what the build generates is left out):
#   cmake -DCOMMANDS=<compile_commands.json> -DCLANG=<clang++> -DOUT=<list> -P clangcommands.cmake
file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
set(lines "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON entry GET "${json}" ${i})
  string(JSON directory GET "${entry}" directory)
  string(JSON source GET "${entry}" file)
  string(FIND "${source}" "${directory}/" inBuild)
  if(inBuild EQUAL 0)
    continue()
  endif()
  string(JSON command GET "${entry}" command)
  string(REGEX REPLACE " -o [^ ]+ " " " command "${command}")
  # The compiler's own word goes (a REGEX REPLACE would match "^" again and again).
  string(FIND "${command}" " " space)
  string(SUBSTRING "${command}" ${space} -1 command)
  string(APPEND lines "cd '${directory}' && '${CLANG}' -fsyntax-only${command}\n")
endforeach()
file(WRITE "${OUT}" "${lines}")
