// Whether opening an attachment would run a program rather than show a document, so the user is
// asked first. Beyond the ".exe" and ".com" of the attachment's home system this covers what runs
// here: programs and scripts that run once they carry the exec bit (an ELF image, a "#!" line, a
// Windows image that an emulator takes), launchers (.desktop), AppImages, installers and the
// script types that desktops hand to an interpreter.
#pragma once

#include <string_view>

namespace qm {

// `bytes` may be only the start of the content; a few bytes are enough.
bool isExecutableAttachment(std::string_view name, std::string_view bytes);

}  // namespace qm
