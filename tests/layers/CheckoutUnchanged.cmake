# The build and the tests write nothing into the source checkout. RECORD keeps the paths git
# calls untracked or ignored when the build tree is configured; CHECK (a test) fails on any that
# came since. Build trees (folders holding a CMakeCache.txt, and this one's parents) and editors'
# files are not counted; nor are edits of tracked files, which are the developer's.
#   cmake -DMODE=RECORD|CHECK -DSOURCE=<checkout> -DBINARY=<build tree> -DLIST=<file> -P CheckoutUnchanged.cmake
cmake_minimum_required(VERSION 3.25)

find_program(GIT git)
set(rc 1)
if(GIT AND EXISTS "${SOURCE}/.git")
  # --no-optional-locks: looking leaves the checkout's index alone too.
  execute_process(COMMAND "${GIT}" --no-optional-locks -C "${SOURCE}" status --porcelain=v1 --ignored
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET)
endif()
if(NOT rc EQUAL 0)
  if(MODE STREQUAL "RECORD")
    file(REMOVE "${LIST}")
  else()
    message("Skipped: ${SOURCE} is not a git checkout")
  endif()
  return()
endif()

get_filename_component(binary_real "${BINARY}" REALPATH)
get_filename_component(source_real "${SOURCE}" REALPATH)
string(REPLACE ";" "\\;" out "${out}")
string(REPLACE "\n" ";" lines "${out}")
set(paths)
foreach(line IN LISTS lines)
  string(SUBSTRING "${line}" 0 2 status)
  if(NOT status STREQUAL "??" AND NOT status STREQUAL "!!")
    continue()
  endif()
  string(SUBSTRING "${line}" 3 -1 path)
  string(REGEX REPLACE "/$" "" bare "${path}")
  set(full "${source_real}/${bare}")
  string(FIND "${binary_real}/" "${full}/" at)
  if(at EQUAL 0 OR (IS_DIRECTORY "${full}" AND EXISTS "${full}/CMakeCache.txt"))
    continue()
  endif()
  if(bare MATCHES "(^|/)\\.cache$" OR bare MATCHES "\\.sw[a-p]$" OR bare MATCHES "~$")
    continue()
  endif()
  list(APPEND paths "${path}")
endforeach()

if(MODE STREQUAL "RECORD")
  list(JOIN paths "\n" text)
  file(WRITE "${LIST}" "${text}\n")
  return()
endif()

set(before)
if(EXISTS "${LIST}")
  file(STRINGS "${LIST}" before)
endif()
set(new)
foreach(path IN LISTS paths)
  if(NOT path IN_LIST before)
    list(APPEND new "${path}")
  endif()
endforeach()
if(new)
  list(JOIN new "\n  " text)
  message(FATAL_ERROR "Written into the checkout ${SOURCE} since the build tree was configured "
                      "(the build and the tests must write only into the build tree and temporary "
                      "folders):\n  ${text}")
endif()
message("The checkout holds nothing new but build trees.")
