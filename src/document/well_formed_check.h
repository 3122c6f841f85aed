#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorsel::detail {

// A quick well-formedness check of a UTF-8 document, much cheaper than expat's. Its answer is "well-formed" or "not
// sure", never "not well-formed": it knows only the plain documents this program reads and writes (no document type
// declaration, ASCII names without colons, the five predefined entities), and whatever it does not fully understand
// is left to expat, which then gives the reason and the line. "Well-formed" means that expat accepts the text too.
//
// It is fed the text in pieces and takes only complete tokens; the caller keeps what a piece left over and hands it
// back in front of the next piece (WellFormedStream does that).
class WellFormedCheck
{
public:
    // Takes the complete tokens at the start of [data, data + size) and returns how many bytes they were. Text and
    // whitespace count as taken as far as they can be judged.
    std::size_t feed(const char* data, std::size_t size);

    // After the whole text: whether it is certainly well-formed, `leftOver` bytes of it never having been taken.
    bool finish(std::size_t leftOver) const;

    bool unsure() const { return m_unsure; }
    // Whether text holds a character reference (&#...;), the one way text that pugixml keeps can turn out to be
    // whitespace only.
    bool textHasCharacterReferences() const { return m_textHasCharacterReferences; }

private:
    enum class Place { Beginning, Start, Prolog, Content, Epilog };
    enum class Step { Done, NeedMore, Unsure };

    Step markup(const char*& p, const char* end);
    Step startTag(const char*& p, const char* end);
    Step endTag(const char*& p, const char* end);
    Step comment(const char*& p, const char* end);
    Step cdataSection(const char*& p, const char* end);
    Step instruction(const char*& p, const char* end);
    Step text(const char*& p, const char* end);
    Step attributeValue(const char*& p, const char* end);

    Place m_place = Place::Beginning;
    bool m_unsure = false;
    bool m_textHasCharacterReferences = false;
    // The names of the open elements, one after the other, and where each ends.
    std::string m_openNames;
    std::vector<std::size_t> m_nameEnds;
    // The names of the current tag's attributes, for finding a duplicate.
    std::vector<std::string_view> m_attributes;
};

// Runs WellFormedCheck over a text that comes piece by piece, carrying the unfinished token of one piece into the
// next. A token longer than a piece is tried again only once its carried part has doubled, so a huge token costs a
// few scans, not one per piece.
class WellFormedStream
{
public:
    void add(const char* data, std::size_t size);
    // After the last piece: true when the whole text is certainly well-formed.
    bool finish();
    // Once unsure, it stays so; the rest of the text need not be read.
    bool unsure() const { return m_check.unsure(); }
    bool textHasCharacterReferences() const { return m_check.textHasCharacterReferences(); }

private:
    WellFormedCheck m_check;
    std::string m_carry;
    std::size_t m_tried = 0; // the carry's size when it was last fed
};

// The whole text at once: true when it is certainly well-formed.
bool isCertainlyWellFormed(const char* data, std::size_t size);

} // namespace vorsel::detail
