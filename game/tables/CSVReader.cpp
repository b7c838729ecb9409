#include "game/tables/CSVReader.h"

namespace Velqua {

namespace {

constexpr char kQuote = '"';

// Left-to-right, non-overlapping replacement of every occurrence of from.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // Most cells hold nothing to replace: they are handed back as they are.
    if (from.empty() || text.find(from) == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

}  // namespace

std::vector<CSVReader::Row> CSVReader::Read(std::string_view data) {
    std::string text = ReplaceAll(std::string(data), "\r\n", "\n");
    text = ReplaceAll(std::move(text), "\r", "\n");
    return ReadCSV(text, ',');
}

std::vector<CSVReader::Row> CSVReader::ReadCSV(std::string_view Text, char Separator) {
    std::vector<Row> rows;
    size_t position = 0;
    while (position < Text.size()) rows.push_back(ParseCSVline(Text, position, Separator));
    return rows;
}

CSVReader::Row CSVReader::ParseCSVline(std::string_view Line, size_t& iStart, char Separator) {
    Row row;
    if (iStart > Line.size()) iStart = Line.size();
    size_t wordStart = iStart;
    bool quoted = false;
    const size_t length = Line.size();
    size_t i = iStart;
    for (; i < length; ++i) {
        const char c = Line[i];
        if (quoted) {
            if (c != kQuote) continue;
            if (i + 1 < length && Line[i + 1] == kQuote) {
                // A doubled quote stays inside the quoted part, unless a third quote
                // follows: then the pair is the cell's last character and the third
                // one closes the quoted part.
                if (i + 2 < length && Line[i + 2] == kQuote) {
                    quoted = false;
                    i += 2;
                } else {
                    i += 1;
                }
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == Separator || c == '\n') {
            AddCSVtoken(row, Line, i, wordStart);
            if (c == '\n') {
                iStart = i + 1;
                return row;
            }
        } else if (c == kQuote) {
            quoted = true;
        }
    }
    // The tail only becomes a cell when it holds something, so "a," at the very end
    // has no trailing empty cell.
    if (length > wordStart) AddCSVtoken(row, Line, length, wordStart);
    iStart = length;
    return row;
}

void CSVReader::AddCSVtoken(Row& list, std::string_view Line, size_t iEnd, size_t& iWordStart) {
    if (iEnd > Line.size()) iEnd = Line.size();
    if (iWordStart > iEnd) iWordStart = iEnd;
    std::string token(Line.substr(iWordStart, iEnd - iWordStart));
    iWordStart = iEnd + 1;
    token = ReplaceAll(std::move(token), "\"\"", "\"");
    token = ReplaceAll(std::move(token), "\\n", "\n");
    if (token.size() >= 2 && token.front() == kQuote && token.back() == kQuote) {
        token = token.substr(1, token.size() - 2);
    }
    list.push_back(std::move(token));
}

}  // namespace Velqua
