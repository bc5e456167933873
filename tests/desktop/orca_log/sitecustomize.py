# Started with Orca by orca.sh: Orca's debug log (the file named by
# ORCA_DEBUG_LOG) is written line by line. The test waits on what Orca has
# taken up, and Orca's own block-buffered log tells that seconds late, or
# not at all while Orca is quiet.
import builtins
import os

_log = os.environ.get("ORCA_DEBUG_LOG")
_open = builtins.open


def _open_log_line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if _log and file == _log and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_log_line_buffered
