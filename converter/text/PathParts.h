#pragma once

#include <optional>
#include <string>

// Paths are backslash-separated UTF-8 text.

// The folder part of `path`, up to and including its last backslash; empty
// when it has none.
std::string GetFolder(const std::string &path);

// The folder with a backslash at its end: "D:\MP3\" of D:\MP3 and of D:\MP3\.
std::string WithBackslash(const std::string &folder);

// The part after the last backslash: "song.mp3" for C:\Music\song.mp3; all
// of `path` when it has none.
std::string FileNameOf(const std::string &path);

// The name between the folder part and the last dot: "song" for
// C:\Music\song.mp3; none when the last dot does not stand after the last
// backslash (no extension to replace).
std::optional<std::string> BaseNameOf(const std::string &path);

// The part from the last dot, as it stands: ".Wav" for D:\Music\Take.Wav;
// empty when the last dot does not stand after the last backslash.
std::string ExtensionOf(const std::string &path);
