#pragma once

#include "AccountDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

// The rules a field text and a new account meet before they enter a document.
// The windows and kmtool each say why in their own words; the rules live here.

// A field holds one line of characters that have a single-byte form: the file
// stores one field per line, and nothing is ever silently replaced.
enum class FieldTextProblem { None, LineBreakOrNul, NoSingleByteForm };

struct FieldTextCheck {
    // The bytes the field stores; nullopt when it cannot hold the text.
    std::optional<QByteArray> bytes;
    // Why the first refused character, in reading order, is refused, and that character.
    FieldTextProblem problem = FieldTextProblem::None;
    QString character;
    // Some character has no single-byte form (a line break may come before it).
    bool anyWithoutSingleByteForm = false;
};

FieldTextCheck CheckFieldText(const QString& text);
// The bytes a field stores for text; nullopt when a field cannot hold it.
std::optional<QByteArray> StorableFieldText(const QString& text);

// Why a new account cannot be added under a name.
enum class NewEntryProblem { None, EmptyName, Duplicate, Full };

// Whether no more entries may be added: the document and the entries still
// pending beside it hold MaxEntries or more.
bool IsDocumentFull(const AccountDocument& document, const QList<AccountEntry>& pending = {});

// Makes the checks in the caller's order and gives the first that fails.
// Duplicates compare exactly, against the document and the entries pending.
NewEntryProblem CheckNewEntry(const AccountDocument& document, const QByteArray& name,
                              std::initializer_list<NewEntryProblem> order, const QList<AccountEntry>& pending = {});
// The same for a name as a window's box shows it. A name no field can hold
// counts as taken: the boxes keep such names out, and none may be added.
NewEntryProblem CheckNewEntryName(const AccountDocument& document, const QString& name,
                                  std::initializer_list<NewEntryProblem> order,
                                  const QList<AccountEntry>& pending = {});
