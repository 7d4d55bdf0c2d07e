# Writes the vemo-cli man page from the tool's own help: the overview, then
# every command's options with their defaults and ranges.
#   cmake -DTOOL=path/to/vemo-cli -DOUT=vemo-cli.1 -DVERSION=x.y.z -P ManPage.cmake

function(roff_verbatim text out)
  string(REPLACE "\\" "\\e" text "${text}")
  # A line starting with a dot or a quote would be read as a request.
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

set(ENV{VEMO_LANG} en)
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE top RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed")
endif()

# The commands are the indented words of the help's command list.
set(commands "")
set(in_list FALSE)
string(REPLACE "\n" ";" lines "${top}")
foreach(line IN LISTS lines)
  if(line MATCHES "^[A-Za-z ]*[Cc]ommands:")
    set(in_list TRUE)
  elseif(in_list AND line MATCHES "^  +([a-z][a-z-]*)( |$)")
    list(APPEND commands ${CMAKE_MATCH_1})
  elseif(in_list AND line MATCHES "^[^ ]")
    set(in_list FALSE)
  endif()
endforeach()
if(NOT commands)
  message(FATAL_ERROR "no commands found in the help of ${TOOL}")
endif()

roff_verbatim("${top}" overview)
set(page ".TH VEMO-CLI 1 \"\" \"vemo ${VERSION}\" \"User Commands\"
.SH NAME
vemo-cli \\- check slice files and export scan-path files for laser powder-bed machines
.SH SYNOPSIS
.B vemo-cli
\\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIFILE\\fR...]
.br
.B vemo-cli
\\fICOMMAND\\fR \\fB\\-\\-help\\fR
.SH DESCRIPTION
vemo-cli reads parts sliced into layers (binary or ASCII CLI files, SSL text files) and machine
scan-path files (SPF), tells a file's kind by its content, checks files, exports a part to an SPF file
and draws layers, without a window.
.PP
${overview}.SH COMMANDS
")
foreach(command IN LISTS commands)
  execute_process(COMMAND ${TOOL} ${command} --help OUTPUT_VARIABLE help)
  roff_verbatim("${help}" body)
  string(APPEND page ".SS ${command}\n${body}")
endforeach()
string(APPEND page ".SH EXIT STATUS
.TP
.B 0
success
.TP
.B 1
a failure, reported on standard error in the system's own words
.TP
.B 2
a usage error
.TP
.B 3
verify: the SSL part is usable but has empty contours
.TP
.B 4
export: the file was written, but the input was damaged (the warnings are listed)
.SH ENVIRONMENT
.TP
.B VEMO_LANG
en or zh: the language of the messages (otherwise the locale's)
.TP
.B SOURCE_DATE_EPOCH
the date written into SPF files, for exports that are reproducible byte for byte
.SH SEE ALSO
.BR vemo (1)
")
file(WRITE ${OUT} "${page}")
