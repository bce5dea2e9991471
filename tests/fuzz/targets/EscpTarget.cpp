// The ESC/P writer's input: items with any text, line, column and style on a
// form whose size the input also chooses. The composer keeps what fits and
// the writer turns every page into bytes; both must hold for any input.
#include "FuzzTargets.h"

#include "platform/Exception.h"
#include "platform/dotmatrix/EscpWriter.h"
#include "platform/dotmatrix/PageModel.h"

#include <algorithm>
#include <cstdlib>

namespace vx::fuzz {

namespace {

using namespace vx::dotmatrix;

// Reads the input front to back; past its end every read gives zero.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return pos_ >= size_; }
    int byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int word() { return byte() << 8 | byte(); }
    QString text(int length) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), size_ - std::min(pos_, size_));
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(n));
        pos_ += n;
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

Style styleOf(int code) {
    FontFlags flags;
    if (code & 8) flags = flags | FontFlag::Bold;
    if (code & 16) flags = flags | FontFlag::Italic;
    if (code & 32) flags = flags | FontFlag::Underline;
    const int pitch = code & 7;
    return pitch < 6 ? Style(static_cast<Pitch>(pitch), flags) : Style(flags);
}

}  // namespace

void escp(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return;
    Bytes in(data, size);
    PageSetup setup;
    setup.lines = 1 + in.byte() % 132;
    setup.columns = 1 + in.word() % kMaxColumns;
    setup.lineSpacing = in.byte() % 2 ? LinesPerInch::Oito : LinesPerInch::Seis;
    setup.defaultSize = static_cast<FontSize>(in.byte() % 6);
    try {
        setup.validate();
    } catch (const vx::Exception&) {
        return;  // a set-up the printer cannot take is refused before any item
    }
    JobComposer composer(setup, QStringLiteral("fuzz"));
    while (!in.atEnd()) {
        const int kind = in.byte();
        if (kind == 0xFF) {
            composer.newPage();
            continue;
        }
        const int line = in.word() - 8;  // lines and columns below 1 and past the form too
        const int column = in.word() - 8;
        const Style style = styleOf(in.byte());
        const QString text = in.text(in.byte());
        if (kind & 1) composer.placeRightAligned(line, column, text, style);
        else composer.place(line, column, text, style);
    }
    const PageModel job = std::move(composer).finish();
    if (job.pages.empty()) std::abort();
    for (const Page& page : job.pages) {
        for (const PlacedItem& item : page.items) {
            if (item.line < 1 || item.line > kMaxItemLine || item.column < 1 || item.column > setup.columns) std::abort();
        }
    }
    const QByteArray bytes = escpBytes(job);
    // Every job starts by initialising the printer and ends its last page with a form feed.
    if (!bytes.startsWith("\x1b@") || !bytes.endsWith('\f')) std::abort();
}

}  // namespace vx::fuzz
