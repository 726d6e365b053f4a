#!/usr/bin/env python3
"""Builds data/seed/<Class>.json, the embedded backend's operator records.

Run once from a checkout that has the public station lists beside it:
    tools/seed/make_seed.py STATIONS_DIR [OUT_DIR]
STATIONS_DIR holds coops_stations.json (CO-OPS station list) and
ndbc_station_table.txt (NDBC station table). The results are committed;
the build never reads STATIONS_DIR.
"""
import html
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The Great Lakes, generously: every NDBC station in this box of a kind that
# reports weather is listed.
GREAT_LAKES_BOX = (41.0, 49.5, -92.5, -75.5)
SHORE_KINDS = {"C-MAN Station", "GLOS Weather Station", "Weather Station", "Coastal Marine Station"}


def geo(lat, lon):
    return {"__type": "GeoPoint", "latitude": lat, "longitude": lon}


def tide_stations(path):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    out = []
    for s in doc["stations"]:
        lat, lon = s.get("lat"), s.get("lng")
        if not isinstance(lat, (int, float)) or not isinstance(lon, (int, float)):
            continue
        out.append({"stationNumber": str(s["id"]), "latitude": lat, "longitude": lon, "geoPoint": geo(lat, lon)})
    out.sort(key=lambda r: r["stationNumber"])
    return out


def great_lakes_stations(path):
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("#"):
                continue
            cols = line.rstrip("\n").split("|")
            if len(cols) < 7:
                continue
            m = re.match(r"\s*([\d.]+) ([NS]) ([\d.]+) ([EW])", cols[6])
            if not m:
                continue
            lat = float(m[1]) * (1 if m[2] == "N" else -1)
            lon = float(m[3]) * (1 if m[4] == "E" else -1)
            south, north, west, east = GREAT_LAKES_BOX
            if not (south <= lat <= north and west <= lon <= east):
                continue
            ident, kind = cols[0].strip(), cols[2].strip()
            if not (re.fullmatch(r"45\d{3}", ident) or kind in SHORE_KINDS):
                continue
            out.append({
                "greatLakes": True,
                "name": html.unescape(cols[4]).strip(),
                "number": ident.upper(),
                "latitude": lat,
                "longitude": lon,
                "dataType": "Weather",
                "tideStation": "",
            })
    out.sort(key=lambda r: r["number"])
    return out


def forecast_offices():
    with open(os.path.join(HERE, "forecast_offices.json"), encoding="utf-8") as f:
        doc = json.load(f)
    return [{"name": name, "polygonArray": [geo(lat, lon) for lat, lon in points]}
            for name, points in doc["areas"].items()]


def texts():
    with open(os.path.join(HERE, "texts.json"), encoding="utf-8") as f:
        return json.load(f)


def write(out_dir, cls, records):
    path = os.path.join(out_dir, cls + ".json")
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n")
        f.write(",\n".join(json.dumps(r, ensure_ascii=False, separators=(",", ":")) for r in records))
        f.write("\n]\n")
    print(f"{path}: {len(records)} records")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    stations = sys.argv[1]
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "..", "data", "seed")
    os.makedirs(out_dir, exist_ok=True)
    write(out_dir, "TideStation", tide_stations(os.path.join(stations, "coops_stations.json")))
    write(out_dir, "BritishBuoy", great_lakes_stations(os.path.join(stations, "ndbc_station_table.txt")))
    write(out_dir, "ForecastOffice", forecast_offices())
    write(out_dir, "Text", texts())


if __name__ == "__main__":
    main()
