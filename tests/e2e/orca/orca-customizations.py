# Loaded by Orca at start (its documented customisation hook). orca_hoeren.sh reads Orca's
# debug file while Orca runs: every line is written at once instead of in 8 KiB blocks, and
# only lines of level INFO and above (the "SPEECH OUTPUT" lines among them) are written.
from orca import debug

if debug.debugFile is not None:
    debug.debugFile.reconfigure(line_buffering=True)
    debug.debugLevel = debug.LEVEL_INFO
