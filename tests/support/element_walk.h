#pragma once

// Positional walks that move whole elements, written straight on pugixml without the program's document class: an
// independent reference for the commands that order and remove rooms and items.

#include "support/document_text.h"

#include <pugixml.hpp>

#include <functional>
#include <string>

namespace vorsel::test {

class ElementWalk
{
public:
    explicit ElementWalk(const std::string& xml)
    {
        m_document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
    }

    pugi::xml_node root() const { return m_document.document_element(); }

    // The child named prefix + position, wherever it stands.
    static pugi::xml_node at(pugi::xml_node parent, const char* prefix, int position)
    {
        return parent.child((prefix + std::to_string(position)).c_str());
    }

    static int count(pugi::xml_node parent)
    {
        int elements = 0;
        for (pugi::xml_node node : parent.children())
            elements += node.type() == pugi::node_element ? 1 : 0;
        return elements;
    }

    // Positions p and q exchange their elements: each takes the other's place in the document and its name.
    static void exchange(pugi::xml_node parent, const char* prefix, int p, int q)
    {
        pugi::xml_node first = at(parent, prefix, p);
        pugi::xml_node second = at(parent, prefix, q);
        pugi::xml_node mark = parent.insert_child_before(pugi::node_comment, first);
        parent.insert_move_before(first, second);
        parent.insert_move_before(second, mark);
        parent.remove_child(mark);
        first.set_name((prefix + std::to_string(q)).c_str());
        second.set_name((prefix + std::to_string(p)).c_str());
    }

    // Adjacent exchanges, pass after pass, whenever `greater` says the key at p sorts after the one at p + 1.
    static void order(pugi::xml_node parent, const char* prefix, const char* key,
                      const std::function<bool(const std::string&, const std::string&)>& greater)
    {
        const int n = count(parent);
        for (int pass = n - 1; pass >= 1; --pass) {
            for (int p = 1; p <= pass; ++p) {
                if (greater(at(parent, prefix, p).attribute(key).value(),
                            at(parent, prefix, p + 1).attribute(key).value()))
                    exchange(parent, prefix, p, p + 1);
            }
        }
    }

    // Position k's element travels to the last position by adjacent exchanges, and goes there.
    static void removeAt(pugi::xml_node parent, const char* prefix, int k)
    {
        const int n = count(parent);
        for (int r = k; r < n; ++r)
            exchange(parent, prefix, r, r + 1);
        parent.remove_child(at(parent, prefix, n));
    }

    // The text as the program writes it.
    QByteArray text() const
    {
        StringWriter writer;
        m_document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        return normalised(QByteArray::fromStdString(writer.text));
    }

private:
    struct StringWriter : pugi::xml_writer
    {
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    };

    pugi::xml_document m_document;
};

} // namespace vorsel::test
