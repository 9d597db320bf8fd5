#pragma once
// A small forward-only reader for the XML parts of an .xlsx file.
//
// Sheets of a whole school run to hundreds of thousands of cells; a general
// XML reader spends most of its time building strings for names and
// attributes nobody keeps. This one works on the part's bytes in place: names
// and raw values are views into the buffer, and only the texts a caller keeps
// become QStrings. Element and attribute names are compared without their
// namespace prefix ("x:row" is "row"). A document type declaration is refused:
// spreadsheet parts never carry one, and its entities are the classic way to
// blow a small file up in memory.
//
//   WorkbookXml xml(bytes);
//   while (xml.next()) {
//       if (xml.isStart("row")) ... xml.attribute("r") ...
//   }
//   if (xml.failed()) ...
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstring>
#include <vector>

namespace frame::workbookxml {

class WorkbookXml {
public:
    enum class Token { Start, End, Text, Done };

    // `data` must outlive the reader. UTF-8, with or without a byte order mark.
    explicit WorkbookXml(QByteArrayView data);

    // Moves to the next start tag, end tag or text; false at the end of the
    // document or on malformed XML (see failed()). An empty element (<c/>)
    // gives a start and then an end.
    bool next();
    Token token() const { return m_token; }
    bool failed() const { return m_failed; }

    bool isStart() const { return m_token == Token::Start; }
    bool isStart(QByteArrayView localName) const { return m_token == Token::Start && same(m_name, localName); }
    bool isEnd(QByteArrayView localName) const { return m_token == Token::End && same(m_name, localName); }
    // Local name of the current start or end tag.
    QByteArrayView name() const { return m_name; }

    // Raw value of an attribute of the current start tag (entities not decoded);
    // null when absent.
    QByteArrayView attribute(QByteArrayView localName) const;
    // The same, decoded.
    QString attributeText(QByteArrayView localName) const;

    // At a start tag: the text of the element up to its end tag (texts of any
    // elements inside it included), leaving the reader on that end tag.
    QString elementText();
    // At a start tag: the element's raw text (entities not decoded) when it
    // holds text alone (the common "<v>123</v>"); otherwise a null view, with
    // the reader not moved. On success the reader stands on the end tag.
    QByteArrayView rawElementText();
    // At a start tag: skips to its end tag.
    void skipElement();

    // Decodes raw XML text: entities and character references, CR LF as LF.
    // Sets `ok` false on an unknown or malformed entity.
    static QString decode(QByteArrayView raw, bool *ok);

    // Equality of short names, kept inline: it runs several times per cell.
    static bool same(QByteArrayView a, QByteArrayView b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
    }

private:
    bool fail();
    bool readTag();
    bool skipPast(QByteArrayView end);

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    Token m_token = Token::Done;
    QByteArrayView m_name;
    QByteArrayView m_attributes; // the text between the name and the end of the start tag
    QByteArrayView m_text;       // raw text of a Text token
    bool m_textIsCdata = false;  // CDATA text is taken as it stands
    bool m_pendingEnd = false; // an empty element still owes its end
    bool m_failed = false;
    std::vector<QByteArrayView> m_open; // names of the elements not yet closed
};

} // namespace frame::workbookxml
