# The fuzz targets and the portable sources each one needs, relative to the
# project root. Shared by the clang build and by the replay tests.
set(KALVOS_FUZZ_TARGETS
  script_lines
  command_words
  text_helpers
  command_line_path
  edit_line_ends
  read_file_number
  limited_format
  editor_template
  ode_parameters
  anaglyph
  conf_format
  stereo_rects
  pe_image
  input_lines
  plot_table)

set(KALVOS_FUZZ_script_lines_SOURCES host/script/script_lines.cpp host/script/script_text_notes.cpp host/plugin/command_words.cpp host/base/text_helpers.cpp)
set(KALVOS_FUZZ_command_words_SOURCES host/plugin/command_words.cpp host/base/text_helpers.cpp)
set(KALVOS_FUZZ_text_helpers_SOURCES host/base/text_helpers.cpp)
set(KALVOS_FUZZ_command_line_path_SOURCES host/base/command_line.cpp)
set(KALVOS_FUZZ_edit_line_ends_SOURCES baselib/orvane/edit_line_ends.cpp)
set(KALVOS_FUZZ_read_file_number_SOURCES host/services/file_helpers.cpp)
set(KALVOS_FUZZ_limited_format_SOURCES host/services/file_helpers.cpp)
set(KALVOS_FUZZ_editor_template_SOURCES host/shell/editor_template.cpp host/base/text_helpers.cpp)
set(KALVOS_FUZZ_ode_parameters_SOURCES plugins/pravix/ode_solver.cpp plugins/pravix/parameter_words.cpp)
set(KALVOS_FUZZ_anaglyph_SOURCES host/services/anaglyph.cpp host/services/anaglyph_sse2.cpp
  host/services/anaglyph_avx2.cpp)
set(KALVOS_FUZZ_conf_format_SOURCES host/settings/conf_format.cpp)
set(KALVOS_FUZZ_stereo_rects_SOURCES host/services/stereo_rects.cpp)
set(KALVOS_FUZZ_plot_table_SOURCES plugins/plot/plot_data.cpp plugins/plot/plot_paint.cpp plugins/plot/plot_svg.cpp)
set(KALVOS_FUZZ_pe_image_SOURCES host/base/pe_image.cpp host/plugin/library_search.cpp checker/plugin_check.cpp)
set(KALVOS_FUZZ_input_lines_SOURCES runner/input_lines.cpp)
