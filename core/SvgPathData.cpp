/*
 * Parses SVG path text made of absolute M, L, Q, C and Z commands into PathCommand values. A
 * Reader walks the text, skipping blanks and commas, and yields command letters and numbers. parse
 * keeps the current command kind, so numbers without a letter repeat it, and reads as many
 * coordinate pairs as pointsOf gives for that kind. Any unknown letter, malformed number or stray
 * number fails the whole path.
 */
#include "core/SvgPathData.h"

namespace {

int pointsOf(PathCommand::Kind kind)
{
    switch (kind) {
    case PathCommand::Move:
    case PathCommand::Line:
        return 1;
    case PathCommand::Quad:
        return 2;
    case PathCommand::Cubic:
        return 3;
    case PathCommand::Close:
        return 0;
    }
    // This line is not reached for the enum's values; it gives the function a return on every
    // path.
    return 0;
}

std::optional<PathCommand::Kind> kindOf(QChar letter)
{
    // Lower-case m, l, q and c fall to the default and are refused. Lower-case z is accepted,
    // since closing a path takes no coordinates.
    switch (letter.unicode()) {
    case 'M':
        return PathCommand::Move;
    case 'L':
        return PathCommand::Line;
    case 'Q':
        return PathCommand::Quad;
    case 'C':
        return PathCommand::Cubic;
    case 'Z':
    case 'z':
        return PathCommand::Close;
    default:
        return std::nullopt;
    }
}

// Reads the path text from left to right: separators are blanks and commas.
class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) {}

    void skipSeparators()
    {
        while (m_at < m_text.size() && (m_text[m_at].isSpace() || m_text[m_at] == u','))
            ++m_at;
    }
    [[nodiscard]] bool atEnd()
    {
        skipSeparators();
        return m_at >= m_text.size();
    }
    // atEnd skips separators first, so the letter test looks at the next character that is not a
    // separator.
    [[nodiscard]] bool atLetter() { return !atEnd() && m_text[m_at].isLetter(); }
    QChar takeLetter() { return m_text[m_at++]; }

    // A number as SVG writes it: a sign, digits, a point, digits, an exponent.
    std::optional<double> number()
    {
        skipSeparators();
        qsizetype end = m_at;
        if (end < m_text.size() && (m_text[end] == u'-' || m_text[end] == u'+'))
            ++end;
        const qsizetype digitsFrom = end;
        while (end < m_text.size() && (m_text[end].isDigit() || m_text[end] == u'.'))
            ++end;
        if (end == digitsFrom)
            return std::nullopt;
        if (end < m_text.size() && (m_text[end] == u'e' || m_text[end] == u'E')) {
            ++end;
            if (end < m_text.size() && (m_text[end] == u'-' || m_text[end] == u'+'))
                ++end;
            while (end < m_text.size() && m_text[end].isDigit())
                ++end;
        }
        // The position moves on only on success, so a failed number leaves the reader where it
        // was.
        bool ok = false;
        const double value = m_text.sliced(m_at, end - m_at).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        m_at = end;
        return value;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

bool readPoints(Reader &reader, PathCommand &command)
{
    for (int i = 0; i < command.pointCount(); ++i) {
        const std::optional<double> x = reader.number();
        // y is read only when x was, so a command missing either coordinate of any of its points
        // fails.
        const std::optional<double> y = x ? reader.number() : std::nullopt;
        if (!y)
            return false;
        command.points[static_cast<size_t>(i)] = QPointF(*x, *y);
    }
    return true;
}

} // namespace

int PathCommand::pointCount() const
{
    return pointsOf(kind);
}

std::optional<QList<PathCommand>> SvgPathData::parse(QStringView text)
{
    Reader reader(text);
    QList<PathCommand> commands;
    std::optional<PathCommand::Kind> current;
    while (!reader.atEnd()) {
        if (reader.atLetter()) {
            current = kindOf(reader.takeLetter());
            if (!current)
                return std::nullopt;
        } else if (!current || *current == PathCommand::Close) {
            return std::nullopt; // numbers with no command before them
        }
        // The first command must be a move, whether its letter was written or not.
        if (commands.isEmpty() && *current != PathCommand::Move)
            return std::nullopt;
        PathCommand command;
        command.kind = *current;
        // A Z reads no points and is appended as it is.
        if (!readPoints(reader, command))
            return std::nullopt;
        commands.append(command);
        // Pairs after a move are lines, as SVG reads them.
        if (*current == PathCommand::Move)
            current = PathCommand::Line;
    }
    // Text holding only separators gives no commands, and is refused.
    if (commands.isEmpty())
        return std::nullopt;
    return commands;
}
