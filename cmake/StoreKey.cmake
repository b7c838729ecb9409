# The key pair the sandbox stores sign purchase data with and the game checks it against.
# VELQUA_STORE_KEY_FILE names a PEM private key (RSA); left empty, one is made once for this
# build tree. No key is kept in the sources. The public key is derived from it; both reach
# the engine as a generated header.
set(VELQUA_STORE_KEY_FILE "" CACHE FILEPATH "PEM private key the sandbox stores sign receipts with (empty: made for this build tree)")
find_program(VELQUA_OPENSSL_EXECUTABLE openssl REQUIRED)
set(_velqua_key_dir ${PROJECT_BINARY_DIR}/store-key)
file(MAKE_DIRECTORY ${_velqua_key_dir})
if(VELQUA_STORE_KEY_FILE)
  set(_velqua_private ${VELQUA_STORE_KEY_FILE})
else()
  set(_velqua_private ${_velqua_key_dir}/store_private.pem)
  if(NOT EXISTS ${_velqua_private})
    execute_process(
      COMMAND ${VELQUA_OPENSSL_EXECUTABLE} genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out ${_velqua_private}
      RESULT_VARIABLE _velqua_rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT _velqua_rc EQUAL 0)
      message(FATAL_ERROR "Could not make the store key pair with ${VELQUA_OPENSSL_EXECUTABLE}")
    endif()
  endif()
endif()
execute_process(
  COMMAND ${VELQUA_OPENSSL_EXECUTABLE} pkey -in ${_velqua_private} -pubout
  OUTPUT_VARIABLE VELQUA_STORE_PUBLIC_KEY_PEM RESULT_VARIABLE _velqua_rc ERROR_QUIET)
if(NOT _velqua_rc EQUAL 0)
  message(FATAL_ERROR "Not a usable private key: ${_velqua_private}")
endif()
file(READ ${_velqua_private} VELQUA_STORE_PRIVATE_KEY_PEM)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_velqua_private})
configure_file(${CMAKE_CURRENT_LIST_DIR}/velqua_store_keys.h.in ${_velqua_key_dir}/velqua_store_keys.h @ONLY)
set(VELQUA_STORE_KEY_INCLUDE_DIR ${_velqua_key_dir})
