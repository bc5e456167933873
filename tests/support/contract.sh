# The program's ids and sizes for the test scripts, read from the program's
# own header so that the scripts and the program cannot drift apart.

contract_value() {
    sed -n "s/^constexpr [^=]* $1 = \"\{0,1\}\([^\";]*\)\"\{0,1\};$/\1/p" \
        "$(dirname "${BASH_SOURCE[0]}")/../../src/countdown/contract.h"
}
MAIN_WINDOW_CLASS=$(contract_value MainWindowClassName)
MAIN_WINDOW_WIDTH=$(contract_value MainWindowWidth)
MAIN_WINDOW_HEIGHT=$(contract_value MainWindowHeight)
if [ -z "$MAIN_WINDOW_CLASS" ] || [ -z "$MAIN_WINDOW_WIDTH" ] || [ -z "$MAIN_WINDOW_HEIGHT" ]; then
    echo "cannot read the window's class and size from src/countdown/contract.h" >&2
    exit 1
fi
