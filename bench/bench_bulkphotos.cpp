#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <sys/resource.h>
#include "bulk/BulkPhotos.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Numbers.h"
#include "shared/Session.h"

using namespace vk;

namespace {

// Peak resident memory of this process so far, in megabytes.
double peakRssMb()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The bulk photo apply of `count` camera photos of 2400 × 1800 pixels (a JPEG of
// about 4 MB each) onto members that have a photo already: each is read scaled,
// brought to the photo size and stored as a JPEG. Reports the process's peak
// resident memory before and after.
void BM_BulkPhotoApply(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir root(QDir::temp().filePath(QStringLiteral("velmora-bench-photos-XXXXXX")));
    Paths::setRoot(root.path());
    Paths::ensureAppFolders();
    if (!openAppDb()) {
        state.SkipWithError("no database");
        return;
    }
    isAdmin = true;
    QByteArray shot;
    {
        // Smooth colour with fine noise over it, as a camera's picture of a face packs.
        QImage img(2400, 1800, QImage::Format_RGB32);
        quint32 x = 12345;
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
            for (int i = 0; i < img.width(); ++i) {
                x = x * 1664525u + 1013904223u;
                const int n = int(x >> 26);
                line[i] = qRgb((i / 10 + n) & 0xff, (y / 8 + n) & 0xff, ((i + y) / 16 + n) & 0xff);
            }
        }
        QBuffer b(&shot);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPEG", 95);
    }
    const auto writePhoto = [&](const QString& path) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(shot);
    };
    QList<PhotoCopy> copies;
    const QString sources = root.filePath(QStringLiteral("kaynak"));
    QDir().mkpath(sources);
    for (int i = 0; i < count; ++i) {
        appDb()->exec(QStringLiteral("insert into uye (numara, ad, soyadi, sinif) values (?, 'Ad', 'Soyad', '5-A')"),
                      {QString::number(i + 1)});
        const qint64 id = appDb()->lastInsertId();
        const QString source = QDir(sources).filePath(QString::number(i + 1) + QStringLiteral(".jpg"));
        writePhoto(source);
        copies.append({id, source});
    }
    // Every member has a previous photo, as after an earlier apply.
    for (const PhotoCopy& c : copies) QFile::copy(c.source, memberPhotoPath(c.memberId));
    const double before = peakRssMb();
    for (auto _ : state) {
        const PhotoResult r = storeMemberPhotos(copies);
        if (!r.ok) state.SkipWithError("the apply failed");
    }
    state.counters["peak_rss_before_MB"] = before;
    state.counters["peak_rss_after_MB"] = peakRssMb();
    state.counters["photos"] = count;
    state.counters["source_MB"] = double(shot.size()) / (1 << 20);
    closeAppDb();
    Paths::reset();
}
BENCHMARK(BM_BulkPhotoApply)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return vk::bench::runBenchmarks<QCoreApplication>(argc, argv); }
