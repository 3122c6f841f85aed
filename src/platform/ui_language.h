#pragma once

namespace vorsel {

// The language the whole interface speaks, switched while the program runs.
enum class UiLanguage { Russian, English };

} // namespace vorsel
