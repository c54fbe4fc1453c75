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

// The bulk photo apply of `count` photos of 4 MB each (a picture header, then
// incompressible bytes, as a camera JPEG is) onto members that have a photo of the
// same size already. Reports the process's peak resident memory before and after.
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
    QByteArray header;
    {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QBuffer b(&header);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint32 x = 12345;
    const auto writePhoto = [&](const QString& path) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(header);
        for (int mb = 0; mb < 4; ++mb) {
            for (char& c : block) c = char((x = x * 1664525u + 1013904223u) >> 24);
            f.write(block);
        }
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
    closeAppDb();
    Paths::reset();
}
BENCHMARK(BM_BulkPhotoApply)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return vk::bench::runBenchmarks<QCoreApplication>(argc, argv); }
