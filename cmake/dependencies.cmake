# Everything comes from Debian; scripts/packages.txt names the packages.

set(Python3_ROOT_DIR /usr) # rather than the slow wrapper of a version manager on the PATH
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)
find_package(Threads REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(OpenSSL 3 REQUIRED)
find_package(jsoncpp 1.9 REQUIRED)

if(BUILD_TESTING)
  enable_testing()
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  include(GoogleTest)
endif()
