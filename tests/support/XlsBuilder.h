#pragma once
// Builds small .xls files (a compound file holding a BIFF8 workbook) for the reader's
// tests and benchmarks: nothing of a real spreadsheet program is needed to make them.
#include <QByteArray>
#include <QString>

namespace vk::test {

// Appends little-endian numbers to a byte array.
struct Bytes {
    QByteArray data;
    Bytes& n(quint64 value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) data += char((value >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& raw(const QByteArray& bytes)
    {
        data += bytes;
        return *this;
    }
};

inline QByteArray biffRecord(quint16 type, const QByteArray& body) { return Bytes().n(type, 2).n(quint64(body.size()), 2).raw(body).data; }

// A small .xls (a compound file holding a BIFF8 workbook) of one sheet whose extent is
// declared as `rows` × `columns`, with `texts` distinct texts and the first in A1.
inline QByteArray xlsWith(quint32 rows, quint16 columns, int texts)
{
    const QByteArray bof = Bytes().n(0x0600, 2).n(0x0005, 2).n(0x0DBB, 2).n(0x07CC, 2).n(0, 4).n(6, 4).data;
    QByteArray globals = biffRecord(0x0809, bof) + biffRecord(0x0042, Bytes().n(1200, 2).data);
    for (int i = 0; i < 16; ++i)
        globals += biffRecord(0x00E0, Bytes().n(0, 2).n(0, 2).n(0xFFF5, 2).n(0x20, 1).n(0, 3).n(0, 8).n(0x20C0, 2).data);
    const qint64 sheetPos = globals.size() + 4; // the offset field of the sheet record below
    globals += biffRecord(0x0085, Bytes().n(0, 4).n(0, 2).n(6, 1).n(0, 1).raw("Sayfa1").data);
    Bytes sst;
    sst.n(quint64(texts), 4).n(quint64(texts), 4);
    for (int i = 0; i < texts; ++i) {
        const QByteArray t = "metin" + QByteArray::number(i);
        sst.n(quint64(t.size()), 2).n(0, 1).raw(t);
    }
    globals += biffRecord(0x00FC, sst.data) + biffRecord(0x000A, {});
    QByteArray sheet = biffRecord(0x0809, Bytes().n(0x0600, 2).n(0x0010, 2).n(0x0DBB, 2).n(0x07CC, 2).n(0, 4).n(6, 4).data);
    sheet += biffRecord(0x0200, Bytes().n(0, 4).n(rows, 4).n(0, 2).n(columns, 2).n(0, 2).data);
    sheet += biffRecord(0x00FD, Bytes().n(0, 2).n(0, 2).n(15, 2).n(0, 4).data) + biffRecord(0x000A, {});
    QByteArray stream = globals + sheet;
    const quint32 at = quint32(globals.size());
    for (int i = 0; i < 4; ++i) stream[sheetPos + i] = char((at >> (8 * i)) & 0xFF);
    stream = stream.leftJustified(qMax<qsizetype>(4096, (stream.size() + 511) / 512 * 512), '\0');

    // Sectors: the stream, one directory sector, one allocation sector.
    const quint32 n = quint32(stream.size() / 512), end = 0xFFFFFFFE, none = 0xFFFFFFFF;
    Bytes header;
    header.raw(QByteArray::fromHex("D0CF11E0A1B11AE1")).raw(QByteArray(16, '\0'));
    header.n(0x3E, 2).n(3, 2).n(0xFFFE, 2).n(9, 2).n(6, 2).raw(QByteArray(6, '\0'));
    header.n(0, 4).n(1, 4).n(n, 4).n(0, 4).n(4096, 4).n(end, 4).n(0, 4).n(end, 4).n(0, 4);
    header.n(n + 1, 4);
    for (int i = 1; i < 109; ++i) header.n(none, 4);
    const auto entry = [&](const QString& name, int type, quint32 child, quint32 start, quint64 size) {
        Bytes e;
        QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
        if (!name.isEmpty()) utf16 += QByteArray(2, '\0');
        e.raw(utf16.leftJustified(64, '\0')).n(quint64(utf16.size()), 2).n(quint64(type), 1).n(1, 1);
        e.n(none, 4).n(none, 4).n(child, 4).raw(QByteArray(16, '\0')).n(0, 4).raw(QByteArray(16, '\0'));
        return e.n(start, 4).n(size, 8).data;
    };
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, end, 0)
                           + entry(QStringLiteral("Workbook"), 2, none, 0, quint64(stream.size()))
                           + entry(QString(), 0, none, 0, 0) + entry(QString(), 0, none, 0, 0);
    Bytes fat;
    for (quint32 i = 0; i < n; ++i) fat.n(i + 1 < n ? i + 1 : end, 4);
    fat.n(end, 4).n(0xFFFFFFFD, 4);
    while (fat.data.size() < 512) fat.n(none, 4);
    return header.data + stream + directory + fat.data;
}

} // namespace vk::test
