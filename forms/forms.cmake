# belmarin_add_forms(<target> <deliverable>): compiles the form layouts (*.layout) and pictures
# (*.png) of forms/<deliverable>/ into <target>, where forms find them under
# ":/forms/<deliverable>/<file name>". Each deliverable has its own folder, so that the forms of
# the core library and of the verification program cannot collide in one process.
function(belmarin_add_forms target deliverable)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  set(dir ${CMAKE_SOURCE_DIR}/forms/${deliverable})
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.layout ${dir}/*.png)
  qt6_add_resources(${target} belmarin_forms_${deliverable} PREFIX /forms/${deliverable} BASE ${dir} FILES ${files})
endfunction()
