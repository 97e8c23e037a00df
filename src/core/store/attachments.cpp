#include "core/store/attachments.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "core/store/path_routines.h"
#include "core/store/store_names.h"
#include "core/store/tag_store.h"
#include "core/store/text_routines.h"

namespace qm {

namespace {

constexpr std::string_view kNameCrcSeparator = "%%";

bool isCrcText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// zlib takes at most uInt bytes per call; attachments can be larger.
unsigned long crc32Of(std::string_view bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    for (size_t done = 0; done < bytes.size();) {
        uInt chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - done, 1u << 30));
        crc = ::crc32(crc, data + done, chunk);
        done += chunk;
    }
    return crc;
}

// Whether `bytes` are what an attachment stored with checksum text `crc` held. Compared as a
// number so that any case or leading zeros another writer used still match.
bool matchesCrc(std::string_view bytes, const std::string& crc) {
    if (crc.empty()) {
        return bytes.empty();
    }
    char* end = nullptr;
    unsigned long stored = std::strtoul(crc.c_str(), &end, 16);
    return end != nullptr && *end == '\0' && stored == crc32Of(bytes);
}

Result<void> requireHostFile(const std::filesystem::path& host) {
    auto ok = requireKind(host, ObjectKind::File);
    if (!ok && ok.error().code == ErrorCode::InvalidArgument) {
        return fail(ErrorCode::InvalidArgument, "a folder cannot carry attachments", host.string());
    }
    return ok ? refuseStoreFile(host) : ok;
}

}  // namespace

std::string Attachment::streamName() const {
    return std::string(store::kAttachmentPrefix) + name + std::string(kNameCrcSeparator) + crc;
}

std::string crcText(std::string_view bytes) {
    return bytes.empty() ? std::string() : fmt::format("{:X}", crc32Of(bytes));
}

std::optional<Attachment> parseAttachmentStream(std::string_view streamName) {
    if (!streamName.starts_with(store::kAttachmentPrefix)) {
        return std::nullopt;
    }
    std::string_view rest = streamName.substr(store::kAttachmentPrefix.size());
    size_t split = rest.rfind(kNameCrcSeparator);
    if (split == std::string_view::npos || split == 0) {
        return std::nullopt;
    }
    std::string_view crc = rest.substr(split + kNameCrcSeparator.size());
    if (!isCrcText(crc)) {
        return std::nullopt;
    }
    return Attachment{std::string(rest.substr(0, split)), std::string(crc)};
}

std::string safeFileName(std::string_view name) {
    std::string safe(name);
    std::replace(safe.begin(), safe.end(), '/', '_');
    std::replace(safe.begin(), safe.end(), '\0', '_');
    if (safe.empty() || safe == "." || safe == "..") {
        safe = "_" + safe;
    }
    return safe;
}

bool isExecutableName(std::string_view name) {
    std::string ext = lowerCase(extension(name));
    return ext == ".exe" || ext == ".com";
}

Result<std::vector<Attachment>> AttachmentStore::list(const std::filesystem::path& host) {
    if (auto ok = requireHostFile(host); !ok) {
        return std::unexpected(ok.error());
    }
    auto names = m_streams.list(host);
    if (!names) {
        if (names.error().code == ErrorCode::NoStreams) {
            return std::vector<Attachment>{};
        }
        return std::unexpected(names.error());
    }
    std::vector<Attachment> attachments;
    for (const auto& name : *names) {
        if (auto attachment = parseAttachmentStream(name)) {
            attachments.push_back(std::move(*attachment));
        }
    }
    return attachments;
}

Result<bool> AttachmentStore::hasAttachments(const std::filesystem::path& host) {
    auto attachments = list(host);
    if (!attachments) {
        return std::unexpected(attachments.error());
    }
    return !attachments->empty();
}

Result<Attachment> AttachmentStore::add(const std::filesystem::path& host,
                                        const std::filesystem::path& source) {
    if (auto ok = requireKind(source, ObjectKind::File); !ok) {
        return std::unexpected(ok.error());
    }
    // A FIFO would block the read and a device might never end it.
    if (std::error_code ec; !std::filesystem::is_regular_file(source, ec)) {
        return fail(ErrorCode::InvalidArgument,
                    "is not a regular file (a FIFO or device); not attached", source.string());
    }
    auto bytes = m_files.readFile(source);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return addBytes(host, source.filename().string(), *bytes);
}

Result<Attachment> AttachmentStore::addBytes(const std::filesystem::path& host,
                                             std::string_view name, std::string_view bytes) {
    if (auto ok = requireHostFile(host); !ok) {
        return std::unexpected(ok.error());
    }
    if (name.empty() || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return fail(ErrorCode::InvalidArgument,
                    "an attachment name must be a file name without \"/\" or NUL");
    }
    Attachment attachment{std::string(name), crcText(bytes)};
    if (auto written = m_streams.write(host, attachment.streamName(), bytes); !written) {
        return std::unexpected(written.error());
    }
    return attachment;
}

Result<std::string> AttachmentStore::read(const std::filesystem::path& host,
                                          const Attachment& attachment) {
    if (auto ok = requireHostFile(host); !ok) {
        return std::unexpected(ok.error());
    }
    auto bytes = m_streams.read(host, attachment.streamName());
    if (bytes && !matchesCrc(*bytes, attachment.crc)) {
        // The name carries the checksum of what was attached: anything else is damaged data
        // (a write that failed half way, a change made elsewhere), never handed out as the file.
        return fail(ErrorCode::InvalidData,
                    fmt::format("attachment {} is damaged: its content does not match the "
                                "checksum {} it was stored with",
                                attachment.name,
                                attachment.crc.empty() ? "of an empty file" : attachment.crc),
                    host.string());
    }
    return bytes;
}

Result<bool> AttachmentStore::isIntact(const std::filesystem::path& host,
                                       const Attachment& attachment) {
    auto bytes = m_streams.read(host, attachment.streamName());
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return matchesCrc(*bytes, attachment.crc);
}

Result<void> AttachmentStore::remove(const std::filesystem::path& host,
                                     const Attachment& attachment) {
    if (auto ok = requireHostFile(host); !ok) {
        return ok;
    }
    return m_streams.remove(host, attachment.streamName());
}

Result<size_t> AttachmentStore::clear(const std::filesystem::path& host) {
    auto attachments = list(host);
    if (!attachments) {
        return std::unexpected(attachments.error());
    }
    std::optional<Error> firstFailure;
    size_t removed = 0;
    for (const auto& attachment : *attachments) {
        if (auto ok = m_streams.remove(host, attachment.streamName()); ok) {
            ++removed;
        } else if (!firstFailure) {
            firstFailure = ok.error();
        }
    }
    if (firstFailure) {
        return std::unexpected(*firstFailure);
    }
    return removed;
}

Result<Attachment> AttachmentStore::find(const std::filesystem::path& host,
                                         std::string_view nameOrEntry) {
    auto attachments = list(host);
    if (!attachments) {
        return std::unexpected(attachments.error());
    }
    for (const auto& attachment : *attachments) {
        if (attachment.entry() == nameOrEntry) {
            return attachment;
        }
    }
    std::vector<Attachment> named;
    std::copy_if(attachments->begin(), attachments->end(), std::back_inserter(named),
                 [&](const Attachment& a) { return a.name == nameOrEntry; });
    if (named.size() == 1) {
        return named.front();
    }
    if (named.empty()) {
        return fail(ErrorCode::NotFound, fmt::format("no attachment named \"{}\"", nameOrEntry),
                    host.string());
    }
    return fail(ErrorCode::InvalidArgument,
                fmt::format("{} attachments are named \"{}\"; give NAME%%CRC to pick one",
                            named.size(), nameOrEntry),
                host.string());
}

Result<std::filesystem::path> AttachmentStore::extract(const std::filesystem::path& host,
                                                       const Attachment& attachment,
                                                       const std::filesystem::path& folder) {
    if (auto ok = requireKind(folder, ObjectKind::Folder); !ok) {
        return std::unexpected(ok.error());
    }
    auto bytes = read(host, attachment);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    // A safe name is one path element, so the target is directly inside the folder.
    const std::string safe = safeFileName(attachment.name);
    const std::filesystem::path target = folder / safe;
    if (target.filename() != safe) {
        return fail(ErrorCode::InvalidArgument,
                    "the attachment name \"" + attachment.name + "\" cannot be a file name");
    }
    if (isFolder(target)) {
        return fail(ErrorCode::InvalidArgument, "a folder of that name exists", target.string());
    }
    // The write replaces a link of that name rather than writing through it.
    if (auto written = m_files.writeFile(target, *bytes); !written) {
        return std::unexpected(written.error());
    }
    return target;
}

Result<std::filesystem::path> AttachmentStore::copyToTemp(const std::filesystem::path& host,
                                                          const Attachment& attachment,
                                                          const std::filesystem::path& tempFolder) {
    std::error_code ec;
    std::filesystem::path folder =
        tempFolder.empty() ? std::filesystem::temp_directory_path(ec) : tempFolder;
    if (ec) {
        return std::unexpected(errorFromErrno(ec.value(), {}, "the temporary folder"));
    }
    return extract(host, attachment, folder);
}

}  // namespace qm
