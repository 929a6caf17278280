#!/bin/sh
# WWIV runs a chain from its own directory: the door runs from its own.
cd /opt/bbs/doors/zarvo || exit 1
exec /usr/games/zarvo "$@"
