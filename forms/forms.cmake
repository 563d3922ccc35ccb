# belmarin_add_forms(<target>): compiles the form layouts (*.layout) and pictures (*.png) of this
# folder into <target>, where forms find them under ":/forms/<file name>".
function(belmarin_add_forms target)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  set(dir ${CMAKE_SOURCE_DIR}/forms)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.layout ${dir}/*.png)
  qt6_add_resources(${target} belmarin_forms PREFIX /forms BASE ${dir} FILES ${files})
endfunction()
