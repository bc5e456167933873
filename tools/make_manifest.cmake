# Writes the application manifest from its readable source: every line
# ended by CR LF, whatever line ends the source was checked out with.
#   cmake -DSOURCE=<tockmar.manifest.in> -DOUTPUT=<tockmar.manifest> -P make_manifest.cmake
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
