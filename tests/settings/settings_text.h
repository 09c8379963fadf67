#pragma once

#include "model/node_config.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace ondrix::test
{

// The settings file text the writer produces for a record.
QByteArray savedText(const NodeConfig &config);

// A record reset as before a file load (the Real copy's defaults) with the
// text read into it.
NodeConfig loadedFrom(const QByteArray &text);

// The given record with the text read into it.
NodeConfig loadedInto(NodeConfig config, const QByteArray &text);

// The keys of one section of a file text, in file order.
QStringList sectionKeys(const QByteArray &text, const QString &section);

// The section headers of a file text, in file order.
QStringList sectionNames(const QByteArray &text);

// The text with one key of one section given a new value (added at the end
// of the section when it is not there), or removed when value is empty. Names
// are matched exactly.
QByteArray withKey(const QByteArray &text, const QString &section, const QString &key,
                   const std::optional<QString> &value);

} // namespace ondrix::test
