/*
 * Reads tide stations from a harmonics file through a C library that holds one open database for
 * the whole process, so every public method takes one process-wide lock and then calls openLocked.
 * HarmonicsFile::at gives one object per path. openLocked reopens that object's file whenever the
 * library holds another. On its first successful open it indexes records by station number,
 * keeping only NOS tide stations with levels in feet or metres. station and timeZone look a number
 * up in that index. readLocked turns the record into a HarmonicStation with tables for each year,
 * using the reference station's constants when the record is subordinate.
 */
#include "HarmonicsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cstring>
#include <memory>
#include <tcd.h>

namespace tw {

namespace {
// Serialises every call into the tide library, since its one open file is shared by all
// HarmonicsFile objects.
QMutex& libraryLock()
{
    static QMutex lock;
    return lock;
}
// The file the library has open (it holds one at a time).
QString& openPath()
{
    static QString path;
    return path;
}

// "hhmm" as hours * 100 + minutes, with a sign, to minutes.
int minutesOf(qint32 hhmm)
{
    // Example: -130 gives sign -1 and a = 130, so 1 * 60 + 30 = 90, and the result is -90 minutes.
    const int sign = hhmm < 0 ? -1 : 1;
    const qint32 a = std::abs(hhmm);
    return sign * int(a / 100 * 60 + a % 100);
}

double feetFactor(const char* units)
{
    if (std::strcmp(units, "feet") == 0) return 1.0;
    // Metres become feet: 2 m times 1 / 0.3048 is about 6.56 ft; the 0 below marks levels that are
    // not tides, which callers skip or reject.
    if (std::strcmp(units, "meters") == 0) return 1.0 / 0.3048;
    return 0; // currents and anything else: not a tide
}

// The library's fixed-size fields are not always terminated.
QString text(const char* field, std::size_t size)
{
    // strnlen stops at `size` when no terminator is found, so no more than the field itself is
    // read.
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}
} // namespace

HarmonicsFile& HarmonicsFile::at(const QString& path)
{
    static QMutex mapLock;
    static QMap<QString, HarmonicsFile*> files;
    QMutexLocker hold(&mapLock);
    // operator[] inserts a null pointer for a new path, which the next line fills; objects are
    // never deleted.
    HarmonicsFile*& f = files[path];
    if (!f) f = new HarmonicsFile(path); // lives as long as the process
    return *f;
}

bool HarmonicsFile::openLocked()
{
    // A failed open is final: once tried and not open, later calls return false without retrying.
    if (m_tried && !m_open) return false;
    // If another file was opened since, this object's file is opened again below.
    if (m_open && openPath() == m_path) return true;
    m_tried = true;
    m_open = false;
    if (!QFileInfo(m_path).isFile()) return false;
    QByteArray file = QFile::encodeName(m_path);
    if (!open_tide_db(file.data())) return false;
    openPath() = m_path;
    m_open = true;
    // The index is built only on the first successful open; later reopens of the same path keep
    // it, as record numbers refer to that file.
    if (!m_records.isEmpty()) return true;
    const DB_HEADER_PUBLIC header = get_tide_db_header();
    auto rec = std::make_unique<TIDE_RECORD>();
    for (quint32 i = 0; i < header.number_of_records; ++i) {
        // A record that cannot be read is skipped, not fatal to the whole index.
        if (read_tide_record(qint32(i), rec.get()) < 0) continue;
        if (text(rec->station_id_context, sizeof rec->station_id_context) != QLatin1String("NOS")) continue;
        if (feetFactor(get_level_units(rec->level_units)) == 0) continue;
        const QString id = text(rec->station_id, sizeof rec->station_id);
        if (id.isEmpty()) continue;
        // A number given twice: the reference station wins, else the first.
        const auto known = m_records.constFind(id);
        // Example: record 5 is a subordinate "X", then record 9 is a reference "X", so 9 replaces
        // 5; had 5 been a reference, 9 would be skipped; with two subordinates, the first stays.
        if (known != m_records.constEnd()) {
            if (rec->header.record_type != REFERENCE_STATION) continue;
            auto other = std::make_unique<TIDE_RECORD>();
            if (read_tide_record(*known, other.get()) >= 0 && other->header.record_type == REFERENCE_STATION) continue;
        }
        m_records.insert(id, qint32(i));
    }
    return true;
}

bool HarmonicsFile::available()
{
    QMutexLocker hold(&libraryLock());
    return openLocked();
}

QList<QString> HarmonicsFile::stationIds()
{
    QMutexLocker hold(&libraryLock());
    if (!openLocked()) return {};
    return m_records.keys();
}

std::optional<QString> HarmonicsFile::timeZone(const QString& id)
{
    QMutexLocker hold(&libraryLock());
    if (!openLocked()) return std::nullopt;
    const auto found = m_records.constFind(id);
    if (found == m_records.constEnd()) return std::nullopt;
    auto rec = std::make_unique<TIDE_RECORD>();
    if (read_tide_record(*found, rec.get()) < 0) return std::nullopt;
    // A leading ':' is dropped, so ":America/New_York" becomes "America/New_York".
    QString zone = text(get_tzfile(rec->header.tzfile), ONELINER_LENGTH);
    if (zone.startsWith(QLatin1Char(':'))) zone.remove(0, 1);
    if (zone.isEmpty()) return std::nullopt;
    return zone;
}

std::optional<HarmonicStation> HarmonicsFile::station(const QString& id, int firstYear, int lastYear)
{
    QMutexLocker hold(&libraryLock());
    // A reversed year range gives nothing before any lookup.
    if (!openLocked() || lastYear < firstYear) return std::nullopt;
    const auto found = m_records.constFind(id);
    if (found == m_records.constEnd()) return std::nullopt;
    return readLocked(*found, firstYear, lastYear);
}

std::optional<HarmonicStation> HarmonicsFile::readLocked(int record, int firstYear, int lastYear)
{
    auto rec = std::make_unique<TIDE_RECORD>();
    if (read_tide_record(record, rec.get()) < 0) return std::nullopt;
    HarmonicStation s;
    s.id = text(rec->station_id, sizeof rec->station_id);
    s.name = text(rec->header.name, sizeof rec->header.name);
    s.timeZone = text(get_tzfile(rec->header.tzfile), ONELINER_LENGTH);
    if (s.timeZone.startsWith(QLatin1Char(':'))) s.timeZone.remove(0, 1);
    const double feet = feetFactor(get_level_units(rec->level_units));
    // The subordinate's offsets are taken first; then `rec` is overwritten with its reference
    // record, so everything after reads the reference.
    if (rec->header.record_type == SUBORDINATE_STATION) {
        s.subordinate = true;
        // Levels added in the station's units; a multiplier of 0 is none.
        s.highTimeAddMinutes = minutesOf(rec->max_time_add);
        s.lowTimeAddMinutes = minutesOf(rec->min_time_add);
        // Converted with the subordinate's own units, which the index guarantees are feet or
        // metres.
        s.highLevelAdd = double(rec->max_level_add) * feet;
        s.lowLevelAdd = double(rec->min_level_add) * feet;
        // A multiplier of 0 or below becomes 1.0, leaving levels unchanged.
        s.highLevelMultiply = rec->max_level_multiply > 0 ? double(rec->max_level_multiply) : 1.0;
        s.lowLevelMultiply = rec->min_level_multiply > 0 ? double(rec->min_level_multiply) : 1.0;
        const qint32 reference = rec->header.reference_station;
        // The reference must exist and be a reference station, else there is no station.
        if (reference < 0 || read_tide_record(reference, rec.get()) < 0 || rec->header.record_type != REFERENCE_STATION)
            return std::nullopt;
        s.referenceName = text(rec->header.name, sizeof rec->header.name);
    }
    // The constants are the reference station's, in its units.
    const double refFeet = feetFactor(get_level_units(rec->level_units));
    // The reference may use units other than feet or metres even when its subordinate does not.
    if (refFeet == 0) return std::nullopt;
    const DB_HEADER_PUBLIC header = get_tide_db_header();
    const int from = std::max(firstYear, header.start_year);
    // Clamped to the years the file covers: start_year 1970 with 68 years ends at 2037, so
    // 2030..2040 becomes 2030..2037, and 2040..2041 gives nothing.
    const int to = std::min<int>(lastYear, header.start_year + int(header.number_of_years) - 1);
    if (to < from) return std::nullopt;
    // The first entry of each table is for this year, not necessarily the asked firstYear.
    s.firstYear = from;
    s.datum = double(rec->datum_offset) * refFeet;
    for (quint32 c = 0; c < header.constituents && c < MAX_CONSTITUENTS; ++c) {
        // Constituents with no amplitude are left out, so positions in `constituents` differ from
        // the library's constituent numbers.
        if (rec->amplitude[c] <= 0) continue;
        HarmonicConstituent k;
        k.speed = get_speed(qint32(c));
        k.amplitude = double(rec->amplitude[c]) * refFeet;
        k.phase = double(rec->epoch[c]);
        for (int y = from; y <= to; ++y) {
            // One value per year, looked up by years since the file's start year.
            k.equilibrium.append(get_equilibrium(qint32(c), y - header.start_year));
            k.nodeFactor.append(get_node_factor(qint32(c), y - header.start_year));
        }
        s.constituents.append(k);
    }
    if (s.constituents.isEmpty()) return std::nullopt;
    return s;
}

} // namespace tw
