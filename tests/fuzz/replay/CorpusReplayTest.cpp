// The fuzz targets' seed corpora, and every input that once made a target
// fail, replayed through the targets' own entry points: an input that crashes,
// leaks (under the sanitizers) or breaks an invariant fails this test.
#include "fuzz/targets/FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Target {
    const char* name;  // its corpus folder in tests/fuzz/corpus
    void (*run)(const std::uint8_t*, std::size_t);
};

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryInputRunsToItsEnd) {
    const QDir folder(QStringLiteral(VOREX_FUZZ_CORPUS "/") + QString::fromUtf8(GetParam().name));
    const QFileInfoList inputs = folder.entryInfoList(QDir::Files, QDir::Name);
    ASSERT_FALSE(inputs.isEmpty()) << "no seeds in " << folder.path().toStdString();
    for (const QFileInfo& input : inputs) {
        QFile f(input.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << input.filePath().toStdString();
        const QByteArray bytes = f.readAll();
        SCOPED_TRACE(input.fileName().toStdString());
        GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay,
                         ::testing::Values(Target{"dialect", &vx::fuzz::dialect},
                                           Target{"soap_reader", &vx::fuzz::soapReader},
                                           Target{"escp", &vx::fuzz::escp},
                                           Target{"filter", &vx::fuzz::filterBuilder}),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
