// Build tool: turns a UTF-8 language table (one "id=text" per line, ";"
// comments) into the .lng form the program reads: UTF-16LE with byte order
// mark and CR LF line ends. Lines the program would silently drop or cut are
// refused, so a slip in a translation fails the build instead.
//
// Usage: make_lng <input.txt> <output.lng>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

namespace
{
// Accepted id range, both ends inclusive.
constexpr long FIRST_ID = 10000;
constexpr long LAST_ID = 10499; // UI_TEXT_LAST of settings/ui_texts.h

// Decodes UTF-8; false on a malformed sequence.
bool DecodeUtf8(const std::string& in, std::u32string& out)
{
    for (size_t i = 0; i < in.size();)
    {
        // The lead byte gives the number of continuation bytes and the payload bits; e.g. C3 A9
        // gives extra 1, c = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        const unsigned char b = static_cast<unsigned char>(in[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80)
            c = b;
        else if ((b & 0xE0) == 0xC0)
            extra = 1, c = b & 0x1F;
        else if ((b & 0xF0) == 0xE0)
            extra = 2, c = b & 0x0F;
        else if ((b & 0xF8) == 0xF0)
            extra = 3, c = b & 0x07;
        else
            return false;
        // Rejects a sequence cut short by the end of the input.
        if (i + extra >= in.size())
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char cont = static_cast<unsigned char>(in[i + k]);
            if ((cont & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (cont & 0x3F);
        }
        // Rejects overlong forms (values a shorter sequence could carry), values above U+10FFFF
        // and surrogate code points.
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out.push_back(c);
        i += 1 + extra;
    }
    return true;
}

void AppendUtf16Le(std::string& bytes, char32_t c)
{
    const auto unit = [&bytes](char32_t u) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    // Characters beyond the BMP become a surrogate pair; e.g. U+1F600 minus 0x10000 is 0xF600,
    // giving 0xD83D then 0xDE00.
    if (c < 0x10000)
    {
        unit(c);
        return;
    }
    c -= 0x10000;
    unit(0xD800 + (c >> 10));
    unit(0xDC00 + (c & 0x3FF));
}

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\v' || c == U'\f';
}

// Empty if the line is fine, otherwise what is wrong with it.
std::string CheckLine(const std::u32string& line, std::set<long>& seen)
{
    size_t start = 0;
    // Leading blanks are skipped, so an indented comment or an all-blank line passes untouched.
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    if (start == line.size() || line[start] == U';')
        return {};
    // The first '=' on the line splits id from text; any further '=' ends up in the text and is
    // refused below.
    const size_t eq = line.find(U'=');
    if (eq == std::u32string::npos)
        return "no '=' in an entry line";
    long id = 0;
    size_t i = start;
    // Parsing stops once id exceeds LAST_ID, so a long digit run cannot overflow; it then fails
    // the check below, either because digits remain (i != eq) or because id is too large.
    for (; i < eq && line[i] >= U'0' && line[i] <= U'9' && id <= LAST_ID; ++i)
        id = id * 10 + static_cast<long>(line[i] - U'0');
    if (i != eq || id < FIRST_ID || id > LAST_ID)
        return "id is not a number from 10000 to 10499";
    if (!seen.insert(id).second)
        return "id given twice";
    const std::u32string text = line.substr(eq + 1);
    if (text.empty())
        return "empty text";
    if (IsBlank(text.front()) || IsBlank(text.back()))
        return "blanks at the ends of a text are dropped when it is read";
    if (text.find(U';') != std::u32string::npos || text.find(U'=') != std::u32string::npos)
        return "a text cannot hold ';' or '=' (they start a comment)";
    // Counts from the first non-blank character through the text; the CR is already removed.
    if (eq - start + 1 + text.size() > 1023)
        return "line longer than 1023 characters";
    return {};
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: make_lng <input.txt> <output.lng>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    // Read in binary so CR LF pairs stay intact for the line splitting below.
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A UTF-8 byte order mark is dropped; the output gets its own UTF-16 mark.
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
        raw.erase(0, 3);
    std::u32string text;
    if (!DecodeUtf8(raw, text))
    {
        std::cerr << argv[1] << ": not valid UTF-8\n";
        return 1;
    }

    std::string out;
    AppendUtf16Le(out, 0xFEFF);
    std::set<long> seen;
    int lineNumber = 0;
    bool ok = true;
    size_t pos = 0;
    // Splits on LF. A final LF does not produce an extra empty line, while a last line without LF
    // still gets CR LF.
    while (pos < text.size())
    {
        size_t end = text.find(U'\n', pos);
        if (end == std::u32string::npos)
            end = text.size();
        std::u32string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == U'\r')
            line.pop_back();
        // Every line is checked, and every problem is reported with its line number before the
        // tool gives up.
        const std::string problem = CheckLine(line, seen);
        if (!problem.empty())
        {
            std::cerr << argv[1] << ":" << lineNumber << ": " << problem << "\n";
            ok = false;
        }
        // Comment and blank lines are copied too, so the output mirrors the input line for line.
        for (char32_t c : line)
            AppendUtf16Le(out, c);
        AppendUtf16Le(out, U'\r');
        AppendUtf16Le(out, U'\n');
    }
    // Nothing is written when any line failed, so a stale output is never replaced by a faulty
    // one.
    if (!ok)
        return 1;

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file)
    {
        std::cerr << argv[2] << ": cannot be written\n";
        // A partly written file is removed so the build does not pick it up.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
