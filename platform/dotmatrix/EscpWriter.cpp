/*
 * Turns a finished page model into ESC/P bytes. escpBytes runs a one-shot Writer that writes the
 * setup header once and then each page's items in stored order. Each item gets CR LF moves down to
 * its line, an absolute ESC $ position, and only the pitch and flag commands that differ from the
 * state the Writer last sent. That state lives in state_ and carries across pages, so a new page
 * also sends only changes. Bytes collect in a std::string and are copied into a QByteArray at the
 * end.
 */
#include "platform/dotmatrix/EscpWriter.h"

#include "platform/dotmatrix/Pc850.h"

#include <string>

namespace vx::dotmatrix {

namespace {

constexpr char ESC = '\x1B';
constexpr char SI = '\x0F';
constexpr char DC2 = '\x12';
constexpr char FF = '\x0C';

enum class BasePitch { Cpi10, Cpi12, Cpi15 };

// What the printer has been told so far; unknown until the first item, since
// the printer's panel may leave any pitch after ESC @.
struct PrinterState {
    bool known = false;
    BasePitch base = BasePitch::Cpi10;
    bool condensed = false;
    bool expanded = false;
    FontFlags flags;
};

// Every pitch becomes a base pitch plus modifiers: P17 is 10 cpi with condensed (SI), P20 is 12
// cpi with condensed, and P5 is 10 cpi with expanded.
PrinterState stateFor(const ResolvedStyle& style) {
    PrinterState s;
    s.known = true;
    s.flags = style.flags;
    switch (style.pitch) {
    case Pitch::P5: s.base = BasePitch::Cpi10; s.expanded = true; break;
    case Pitch::P10: s.base = BasePitch::Cpi10; break;
    case Pitch::P12: s.base = BasePitch::Cpi12; break;
    case Pitch::P15: s.base = BasePitch::Cpi15; break;
    case Pitch::P17: s.base = BasePitch::Cpi10; s.condensed = true; break;
    case Pitch::P20: s.base = BasePitch::Cpi12; s.condensed = true; break;
    }
    return s;
}

class Writer {
public:
    explicit Writer(const PageModel& job) : job_(job) { out_.reserve(estimatedSize()); }

    // Rvalue-qualified, so the Writer is used once, as a temporary, and its state_ starts unknown.
    QByteArray run() && {
        writeHeader();
        for (const Page& page : job_.pages) writePage(page);
        return QByteArray(out_.data(), static_cast<qsizetype>(out_.size()));
    }

private:
    // A reserve hint only. It allows 32 header bytes, then per page up to one CR LF per line plus
    // FF, and per item its text plus 12 command bytes. One page of 66 lines with one 10-character
    // item gives 32 + 133 + 22 = 187.
    std::size_t estimatedSize() const {
        std::size_t size = 32;
        for (const Page& page : job_.pages) {
            size += 2 * static_cast<std::size_t>(job_.setup.lines) + 1;
            for (const PlacedItem& item : page.items) size += static_cast<std::size_t>(item.text.size()) + 12;
        }
        return size;
    }

    // Makes room for one byte per UTF-16 code unit, lets writePc850 fill it in place, then trims
    // the string to the end pointer it returns.
    void appendText(QStringView text) {
        const std::size_t start = out_.size();
        out_.resize(start + static_cast<std::size_t>(text.size()));
        char* const end = writePc850(text, out_.data() + start);
        out_.resize(static_cast<std::size_t>(end - out_.data()));
    }

    void command(char c) { out_ += ESC; out_ += c; }
    void command(char c, char n) { out_ += ESC; out_ += c; out_ += n; }

    void writeHeader() {
        command('@');
        // Character table 1 := PC850 (table id 3, 0), then select it.
        out_ += ESC;
        out_.append("(t\x03\x00\x01\x03\x00", 7);
        command('t', '\x01');
        command('6');
        // Line spacing first: ESC C counts lines of the current spacing.
        command(job_.setup.lineSpacing == LinesPerInch::Oito ? '0' : '2');
        const int lines = job_.setup.lines;
        if (lines <= 127) {
            command('C', static_cast<char>(lines));
        } else {
            // Forms over 127 lines are given in whole inches, rounded up: 140 lines at 6 lines per
            // inch gives (140 + 5) / 6 = 24.
            const int inches = (lines + job_.setup.linesPerInch() - 1) / job_.setup.linesPerInch();
            command('C', '\0');
            out_ += static_cast<char>(inches);
        }
    }

    void writePage(const Page& page) {
        // The line counter only moves forward. It relies on items sorted by line, so each line
        // needs exactly one CR LF, and items sharing a line are reached by ESC $ alone.
        int line = 1;
        for (const PlacedItem& item : page.items) {
            for (; line < item.line; ++line) out_ += "\r\n";
            const int position = escpColumnPosition(item.column, job_.setup);
            command('$');
            // ESC $ takes the position low byte first, then high byte.
            out_ += static_cast<char>(position & 0xFF);
            out_ += static_cast<char>(position >> 8);
            select(stateFor(job_.setup.resolve(item.style)));
            appendText(item.text);
        }
        out_ += FF;
    }

    void select(const PrinterState& want) {
        // Before the first item nothing is known, so every pitch and flag command is sent.
        const bool all = !state_.known;
        bool pitchReset = false;
        if (all || want.base != state_.base) {
            command(want.base == BasePitch::Cpi10 ? 'P' : want.base == BasePitch::Cpi12 ? 'M' : 'g');
            pitchReset = true;  // some printers drop condensed with a new pitch: state it again
        }
        // SI and DC2 are bare control codes, not ESC sequences.
        if (all || pitchReset || want.condensed != state_.condensed) out_ += want.condensed ? SI : DC2;
        if (all || pitchReset || want.expanded != state_.expanded) command('W', want.expanded ? '\x01' : '\0');
        flag(all, want, FontFlag::Bold, 'E', 'F');
        flag(all, want, FontFlag::Italic, '4', '5');
        if (all || want.flags.has(FontFlag::Underline) != state_.flags.has(FontFlag::Underline))
            command('-', want.flags.has(FontFlag::Underline) ? '\x01' : '\0');
        state_ = want;
    }

    void flag(bool all, const PrinterState& want, FontFlag f, char on, char off) {
        if (all || want.flags.has(f) != state_.flags.has(f)) command(want.flags.has(f) ? on : off);
    }

    const PageModel& job_;
    std::string out_;  // grows faster than QByteArray one byte at a time
    PrinterState state_;
};

}  // namespace

int escpColumnPosition(int column, const PageSetup& setup) {
    // (column − 1) × 60 / cpi, rounded half up, in whole numbers.
    const int cpi = nominalCharactersPerInch(setup.defaultPitch());
    // Uses the default pitch, not the item's, because columns are cells of the default-pitch grid.
    // Column 11 at 10 cpi gives (1200 + 10) / 20 = 60, which is one inch.
    return ((column - 1) * 120 + cpi) / (2 * cpi);
}

QByteArray escpBytes(const PageModel& job) {
    return Writer(job).run();
}

}  // namespace vx::dotmatrix
