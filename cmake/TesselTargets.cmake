# tessel_add_executable(name sources...): an executable of the project. It
# carries the module's resources (schema, messages, images), which the core
# finds in the module that contains its code.
function(tessel_add_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tessel_core)
  target_sources(${name} PRIVATE $<TARGET_OBJECTS:tessel_resources>)
endfunction()

# tessel_embed_text(output symbol input): compiles a text file into a C++
# source that defines `extern const char symbol[]` (zero-terminated) and
# `extern const std::size_t symbolSize` (without the terminator).
function(tessel_embed_text output symbol input)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    VERBATIM)
endfunction()
