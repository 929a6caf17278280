#!/bin/sh
# A RemoteAccess-style host (RemoteAccess, QuickBBS, SuperBBS or one that
# writes their files) runs this with the node's drop directory, where it put
# DORINFO1.DEF and EXITINFO.BBS; it reads EXITINFO.BBS back afterwards.
cd /opt/bbs/doors/zarvo || exit 1
exec /usr/games/zarvo "$1"
