// Replacing a file's contents in one step: the new contents go to a fresh file beside it, are
// checked written and synced, and only then take the old file's place. Any failure on the way
// (a full disk, a file-size limit, a read-only file system, a folder we may not write to) leaves
// the old file as it was.
#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes as the whole of the file at path. A symbolic link stays a link and its target is
// replaced, or made when the link leads to no file yet. The file keeps its permission bits, its
// access ACL and user extended attributes, and its owner and group where the process may set them.
// A file without any write permission bit is not replaced, whoever we are: root would otherwise
// replace a file its owner protected; nor is anything but a regular file. Temporaries that this
// user's crashed saves left beside the file are removed first. False on any failure.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes);
