# Finds single OpenCV modules without OpenCV's own CMake package (Debian
# ships that only with the full development package). Makes one imported
# target OpenCV::<module> per component:
#   find_package(OpenCVModules REQUIRED COMPONENTS core imgproc dnn)
include(FindPackageHandleStandardArgs)

find_path(OpenCVModules_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
set(_opencv_required OpenCVModules_INCLUDE_DIR)
foreach(_module IN LISTS OpenCVModules_FIND_COMPONENTS)
  find_library(OpenCVModules_${_module}_LIBRARY opencv_${_module})
  list(APPEND _opencv_required OpenCVModules_${_module}_LIBRARY)
  if(OpenCVModules_${_module}_LIBRARY AND OpenCVModules_INCLUDE_DIR AND NOT TARGET OpenCV::${_module})
    add_library(OpenCV::${_module} UNKNOWN IMPORTED GLOBAL)
    set_target_properties(OpenCV::${_module} PROPERTIES
      IMPORTED_LOCATION ${OpenCVModules_${_module}_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${OpenCVModules_INCLUDE_DIR})
  endif()
endforeach()
find_package_handle_standard_args(OpenCVModules REQUIRED_VARS ${_opencv_required})
