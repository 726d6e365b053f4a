#!/usr/bin/env bash
# Builds data/basemap/*.bin, the offline land polygons of the map, from the
# GSHHG shorelines shipped with Debian's GMT (LGPL; GSHHG by Wessel and
# Smith). Lakes count as water, so the Great Lakes show as water. Run once;
# the results are committed.
#   apt-get install gmt gmt-gshhg-low gmt-gshhg-high
#   tools/basemap/make_basemap.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
# The contours are kept in build-basemap/ so that packing can be redone
# without running GMT again.
work=build-basemap
mkdir -p "$work"

# band  region            cell   shorelines  simplify (deg)  tile (deg)
bands=(
  "0 -180/-50/0/75   4m    l  0.02   10"
  "1 -180/-50/0/75   1m    i  0.004  2"
  "2 -126/-66/23/50  0.25m h  0.001  0.5"
)
for b in "${bands[@]}"; do
  read -r band region cell res tol tile <<<"$b"
  IFS=/ read -r w e s n <<<"$region"
  if [ ! -s "$work/c$band.txt" ]; then
  # Land and islands in lakes are 1; ocean, lakes and ponds 0.
  gmt grdlandmask -R"$region" -I"$cell" -D"$res" -N0/1/0/1/0 -G"$work/m$band.nc"
  # A rim of water closes every contour at the edges of the region.
  gmt grdmath "$work/m$band.nc" X "$w" 0.001 ADD GT MUL X "$e" 0.001 SUB LT MUL \
    Y "$s" 0.001 ADD GT MUL Y "$n" 0.001 SUB LT MUL = "$work/p$band.nc"
  gmt grdcontour "$work/p$band.nc" -C+0.5 -D"$work/c$band.txt" >/dev/null
  rm -f "$work/m$band.nc" "$work/p$band.nc"
  fi
  python3 tools/basemap/pack_contours.py "$work/c$band.txt" "$tol" "$region" "$tile" "data/basemap/band$band.bin"
done
