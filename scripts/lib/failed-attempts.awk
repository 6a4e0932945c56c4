# Reads a ctest log and prints one line per failed attempt of a test:
# "silent NAME" when the attempt exited with an error code and printed
# nothing, "loud NAME" for any other failure (output, crash, timeout). A
# disabled test is not an attempt.
function flush() {
    if (name != "") print (loud ? "loud " : "silent ") name
    name = ""
}
name != "" && (/^ *Start +[0-9]+: / || /Test +#[0-9]+: / || /tests passed, /) { flush() }
/Test +#[0-9]+: / && /\*\*\*/ && !/\*\*\*Not Run \(Disabled\)/ {
    name = $0
    sub(/^.*Test +#[0-9]+: /, "", name)
    sub(/ \.+.*$/, "", name)
    loud = ($0 !~ /\*\*\*Failed/)
    next
}
name != "" && NF > 0 { loud = 1 }
END { flush() }
