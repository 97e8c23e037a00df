// The user's own systemd services (the guard's unit among them): enabled and started, or stopped
// and disabled, by running systemctl --user directly, never through a shell, its arguments a
// list. An interface so that tests answer in its place.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

class UserServices {
public:
    virtual ~UserServices() = default;

    // "systemctl --user enable --now UNIT" or "disable --now UNIT"; the error carries what
    // systemctl said.
    virtual Result<void> setEnabled(std::string_view unit, bool enabled) = 0;
    // Whether the unit runs now ("systemctl --user is-active UNIT").
    virtual bool isActive(std::string_view unit) = 0;
};

std::unique_ptr<UserServices> makeSystemUserServices();

inline constexpr std::string_view kGuardUnit = "quillmark-guard.service";

}  // namespace qm
