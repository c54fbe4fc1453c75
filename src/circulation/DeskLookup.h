#pragma once
#include "circulation/DeskFlow.h"

namespace vk {

class Database;

// What the loan desk's numbers and records are, read from the library: a number looked up as
// a book and as a member, a title, a member or a copy by its id. Widget-free; nothing is
// written. The desk's window asks it what its flow is to be told.
class DeskLookup {
public:
    explicit DeskLookup(Database& db) : m_db(db) {}

    struct Options {
        bool bookOption = false;   // the desk's book reader option
        bool memberOption = false; // the desk's member reader option
    };

    // A number typed, or read by a scanner (a scanned UPC-A of 12 digits is its 13-digit
    // label), looked up both ways; with the copy-number filter of the book box. A typed number
    // that is one book's label and another book's stored number names both.
    DeskNames number(const QString& text, const QString& copyNo, bool scanned, const Options& o);
    // A title by its id (its copies with the filter), named by its stored number.
    DeskNames title(qint64 titleId, const QString& copyNo);
    // A member by his id, named by his stored number.
    DeskNames member(qint64 memberId);
    // A copy by its id: its title as listed, and whether the copy is among the copies listed.
    DeskCopyOpening copy(qint64 copyId);

    // A member with his open loans, his loan period and what a look-up's rules say of him.
    DeskMember memberOf(qint64 id);

private:
    DeskTitle titleOf(class ResultSet& rows, const QString& barcode, const QString& copyNo);
    // Why the rules of a look-up close a membership, from his row.
    MemberClosing closingOf(const class ResultSet& m);
    Database& m_db;
};

} // namespace vk
