#pragma once
// Helpers of the dot-matrix tests: outputs and presenters that record what the
// component hands them, a freight-bill-like page set-up, and byte builders.

#include "platform/dotmatrix/PrinterOutput.h"
#include "platform/dotmatrix/PreviewPresenter.h"
#include "platform/dotmatrix/TRDprint.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace vx::test {

// What a recording output or presenter was given; owned by the test.
struct PrintLog {
    std::vector<QByteArray> sent;
    std::vector<dotmatrix::PrintDestination> destinations;
    std::vector<dotmatrix::PreviewRequest> previews;
};

class RecordingOutput final : public dotmatrix::PrinterOutput {
public:
    explicit RecordingOutput(PrintLog& log) : log_(log) {}
    void send(const QByteArray& job, const dotmatrix::PrintDestination& destination) override {
        log_.sent.push_back(job);
        log_.destinations.push_back(destination);
    }

private:
    PrintLog& log_;
};

class RecordingPresenter final : public dotmatrix::PreviewPresenter {
public:
    explicit RecordingPresenter(PrintLog& log) : log_(log) {}
    void present(const dotmatrix::PreviewRequest& request) override { log_.previews.push_back(request); }

private:
    PrintLog& log_;
};

// The page set-up a freight-bill print gives the component.
inline void setFreightBillForm(dotmatrix::TRDprint& rd, int lines = 36) {
    rd.TamanhoQteLPP = dotmatrix::LinesPerInch::Seis;
    rd.FonteTamanhoPadrao = dotmatrix::FontSize::S17cpp;
    rd.TamanhoQteLinhas = lines;
    rd.TamanhoQteColunas = 140;
    rd.TitulodoRelatorio = QStringLiteral("Emissão dos Fretes");
}

// A component with the host's settings whose preview and printer are recorders.
inline std::unique_ptr<dotmatrix::TRDprint> recordingComponent(PrintLog& log) {
    auto rd = std::make_unique<dotmatrix::TRDprint>();
    rd->setObjectName(QStringLiteral("RDprint1"));
    setFreightBillForm(*rd);
    rd->setPreviewPresenter(std::make_unique<RecordingPresenter>(log));
    rd->setPrinterOutput(std::make_unique<RecordingOutput>(log));
    return rd;
}

// An environment variable set for the life of the object, then put back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (had_) qputenv(name_, saved_);
        else qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

// ESC followed by the given bytes.
inline QByteArray esc(const char* rest, int size) {
    return QByteArray("\x1B", 1) + QByteArray(rest, size);
}

}  // namespace vx::test
