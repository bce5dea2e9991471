// The SOAP layer's costs: registering every service contract on fresh registries
// (and loading a module that does so, against the same module without the
// registrations; and loading the module itself, with its whole load sequence,
// against that bare load), and writing and reading a large cargo-integration record tree
// against raw QXmlStreamWriter/Reader work on the same document.
#include "services/Registration.h"
#include "services/ServiceUnit.h"
#include "services/Units.h"

#include "platform/soap/Array.h"
#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/Record.h"
#include "platform/soap/SampleValues.h"
#include "platform/soap/TypeRegistry.h"
#include "platform/soap/XmlReader.h"
#include "platform/soap/XmlWriter.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace vx::soap;

void freshRegistries() {
    vx::services::finalizeAll();
    interfaceRegistry().clear();
    typeRegistry().clear();
}

void BM_RegisterAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        freshRegistries();
        state.ResumeTiming();
        vx::services::registerAll();
    }
    state.counters["types"] = typeRegistry().size();
    freshRegistries();
}

// The same walk over the units with nothing to register: their start guards only.
void BM_RegisterNothing(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        freshRegistries();
        state.ResumeTiming();
        for (vx::services::ServiceUnit* unit : vx::services::serviceUnits()) benchmark::DoNotOptimize(unit->startCount());
    }
}

void moduleLoad(benchmark::State& state, const char* file) {
    const std::string path = std::string(VOREX_LIB_DIR) + "/" + file;
    freshRegistries();
    for (auto _ : state) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            state.SkipWithError(dlerror());
            return;
        }
        // Unloading (which empties the registries again) is not part of the load.
        state.PauseTiming();
        dlclose(handle);
        if (void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(still);
            state.SkipWithError("the module stays loaded after dlclose");
            return;
        }
        state.ResumeTiming();
    }
}

void BM_ModuleLoad_WithRegistrations(benchmark::State& state) { moduleLoad(state, "libvorex-bench-soap-with.so"); }
void BM_ModuleLoad_WithoutRegistrations(benchmark::State& state) { moduleLoad(state, "libvorex-bench-soap-without.so"); }
// The module a host loads: registrations, the bank-slip map and the start-up block.
void BM_ModuleLoad_Module(benchmark::State& state) { moduleLoad(state, "libvorex_module.so"); }

// A CT-e with 1,000 notes (the cargo-integration contracts), or a Ravex trip with
// 1,000 deliveries when the cargo contracts are not in the build.
struct Tree {
    const RecordType* type = nullptr;
    std::unique_ptr<Record> root;
    QByteArray xml;
};

// Built for each benchmark that uses it: the registry resets of the others would
// take the types away from a tree kept between benchmarks.
Tree buildTree(bool report = false) {
    {
        Tree made;
        freshRegistries();
        vx::services::registerAll();
        const bool cargo = typeRegistry().findClass(u"WSCTe", u"CTe") != nullptr;
        const char* unit = cargo ? "WSCTe" : "WSIntegracaoRavex";
        made.type = static_cast<const RecordType*>(
            typeRegistry().findClass(QString::fromLatin1(unit), QString::fromLatin1(cargo ? "CTe" : "Viagem")));
        made.root = made.type->create();
        SampleValues(20).fill(*made.root);
        const QString listField = QString::fromLatin1(cargo ? "NotasFiscais" : "Entregas");
        Array& items = made.root->newArray(listField);
        for (int i = 0; i < 1000; ++i) {
            Record& item = items.appendRecord();
            SampleValues(3).fill(item);
        }
        made.xml = recordToXml(*made.root);
        if (report)
            std::printf("record tree: %s with 1000 items, %.2f MB of XML\n", cargo ? "CTe" : "Viagem",
                        static_cast<double>(made.xml.size()) / 1e6);
        return made;
    }
}

void BM_WriteTree(benchmark::State& state) {
    const Tree t = buildTree();
    for (auto _ : state) benchmark::DoNotOptimize(recordToXml(*t.root).size());
    state.SetBytesProcessed(state.iterations() * t.xml.size());
}

void BM_ReadTree(benchmark::State& state) {
    const Tree t = buildTree();
    for (auto _ : state) benchmark::DoNotOptimize(recordFromXml(*t.type, t.xml).get());
    state.SetBytesProcessed(state.iterations() * t.xml.size());
}

// Raw work on the same document: every token read, names and text taken as strings.
void BM_RawRead(benchmark::State& state) {
    const Tree t = buildTree();
    for (auto _ : state) {
        QXmlStreamReader in(t.xml);
        qsizetype total = 0;
        while (!in.atEnd()) {
            if (in.readNext() == QXmlStreamReader::StartElement) total += in.name().toString().size();
            else if (in.isCharacters()) total += in.text().toString().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * t.xml.size());
}

// Raw writing of the same elements and text, from a token list prepared once.
struct Token {
    int kind;  // 0 start, 1 text, 2 end
    QString ns;
    QString name;
};

void BM_RawWrite(benchmark::State& state) {
    const Tree t = buildTree();
    std::vector<Token> tokens;
    QXmlStreamReader in(t.xml);
    while (!in.atEnd()) {
        const auto k = in.readNext();
        if (k == QXmlStreamReader::StartElement) tokens.push_back({0, in.namespaceUri().toString(), in.name().toString()});
        else if (k == QXmlStreamReader::Characters) tokens.push_back({1, {}, in.text().toString()});
        else if (k == QXmlStreamReader::EndElement) tokens.push_back({2, {}, {}});
    }
    for (auto _ : state) {
        QString text;
        QXmlStreamWriter out(&text);
        for (const Token& tk : tokens) {
            if (tk.kind == 0) out.writeStartElement(tk.ns, tk.name);
            else if (tk.kind == 1) out.writeCharacters(tk.name);
            else out.writeEndElement();
        }
        benchmark::DoNotOptimize(text.toUtf8().size());
    }
    state.SetBytesProcessed(state.iterations() * t.xml.size());
}

BENCHMARK(BM_RegisterAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RegisterNothing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModuleLoad_WithRegistrations)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ModuleLoad_WithoutRegistrations)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ModuleLoad_Module)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The module's start-up block makes its (hidden) dialogs: widgets need an application.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    buildTree(true);  // reports the size of the record tree
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&](const char* name) { return reporter.time(name); };
    const auto ratio = [&](const char* name, double ours, double base) {
        if (ours > 0 && base > 0) std::printf("RATIO %s %.3f\n", name, ours / base);
    };
    const double registerAll = time("BM_RegisterAll/min_time:2.000");
    const double with = time("BM_ModuleLoad_WithRegistrations/min_time:2.000");
    const double without = time("BM_ModuleLoad_WithoutRegistrations/min_time:2.000");
    const double module = time("BM_ModuleLoad_Module/min_time:2.000");
    if (with > 0 && without > 0)
        std::printf("module load: %.2f ms with the registrations, %.2f ms without; they add %.2f ms\n", with * 1e3,
                    without * 1e3, (with - without) * 1e3);
    if (module > 0 && without > 0)
        std::printf("the module's own load: %.2f ms, %.2f ms over the bare load\n", module * 1e3, (module - without) * 1e3);
    ratio("register_all_over_nothing", registerAll, time("BM_RegisterNothing"));
    ratio("register_all_over_1ms_goal", registerAll, 0.001);
    ratio("module_load_with_over_without_registrations", with, without);
    if (with > 0 && without > 0) ratio("registrations_added_over_1ms_goal", with - without, 0.001);
    ratio("module_load_over_bare_load", module, without);
    if (module > 0 && without > 0) ratio("module_load_added_over_1ms_goal", module - without, 0.001);
    ratio("write_tree_per_mb_over_raw_writer", time("BM_WriteTree"), time("BM_RawWrite"));
    ratio("read_tree_per_mb_over_raw_reader", time("BM_ReadTree"), time("BM_RawRead"));
    benchmark::Shutdown();
    return 0;
}
