#include "platform/posix_locale.h"

#include <array>

namespace bw::platform {
namespace {

struct LocaleRow {
    std::string_view posix;  // language_TERRITORY, or a bare language for every territory of it
    std::uint32_t lcid;
    std::string_view short_date, decimal, thousand;
};

// Separators as the system's ANSI code page holds them; "\xA0" is the no-break space.
constexpr std::array kLocales{
    LocaleRow{"en_US", 0x0409, "M/d/yyyy", ".", ","},
    LocaleRow{"ru", 0x0419, "dd.MM.yyyy", ",", "\xA0"},  // any Russian locale reads as Russia's
    LocaleRow{"en_GB", 0x0809, "dd/MM/yyyy", ".", ","},
    LocaleRow{"en_CA", 0x1009, "dd/MM/yyyy", ".", ","},
    LocaleRow{"en_AU", 0x0C09, "d/MM/yyyy", ".", ","},
    LocaleRow{"de_DE", 0x0407, "dd.MM.yyyy", ",", "."},
    LocaleRow{"de_AT", 0x0C07, "dd.MM.yyyy", ",", "\xA0"},
    LocaleRow{"de_CH", 0x0807, "dd.MM.yyyy", ".", "'"},
    LocaleRow{"fr_FR", 0x040C, "dd/MM/yyyy", ",", "\xA0"},
    LocaleRow{"es_ES", 0x0C0A, "dd/MM/yyyy", ",", "."},
    LocaleRow{"it_IT", 0x0410, "dd/MM/yyyy", ",", "."},
    LocaleRow{"pt_BR", 0x0416, "dd/MM/yyyy", ",", "."},
    LocaleRow{"pt_PT", 0x0816, "dd/MM/yyyy", ",", "\xA0"},
    LocaleRow{"nl_NL", 0x0413, "d-M-yyyy", ",", "."},
    LocaleRow{"pl_PL", 0x0415, "dd.MM.yyyy", ",", "\xA0"},
    LocaleRow{"cs_CZ", 0x0405, "dd.MM.yyyy", ",", "\xA0"},
    LocaleRow{"uk_UA", 0x0422, "dd.MM.yyyy", ",", "\xA0"},
    LocaleRow{"be_BY", 0x0423, "dd.MM.yyyy", ",", "\xA0"},
    LocaleRow{"kk_KZ", 0x043F, "dd.MM.yyyy", ",", "\xA0"},
    LocaleRow{"sv_SE", 0x041D, "yyyy-MM-dd", ",", "\xA0"},
    LocaleRow{"fi_FI", 0x040B, "d.M.yyyy", ",", "\xA0"},
    LocaleRow{"da_DK", 0x0406, "dd-MM-yyyy", ",", "."},
    LocaleRow{"nb_NO", 0x0414, "dd.MM.yyyy", ",", "\xA0"},
    LocaleRow{"tr_TR", 0x041F, "dd.MM.yyyy", ",", "."},
    LocaleRow{"ja_JP", 0x0411, "yyyy/MM/dd", ".", ","},
    LocaleRow{"zh_CN", 0x0804, "yyyy/M/d", ".", ","},
    LocaleRow{"ko_KR", 0x0412, "yyyy-MM-dd", ".", ","},
};

}  // namespace

// The result views the chosen argument's own characters, so that string must outlive it unchanged.
std::string_view EffectivePosixLocale(const char* lc_all, const char* lc_messages, const char* lang) {
    for (const char* value : {lc_all, lc_messages, lang}) {
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

std::uint32_t LcidOfPosixLocale(std::string_view name) {
    // language[_territory][.codeset][@modifier]: the identifier depends on the first two only.
    const auto end = name.find_first_of(".@");
    const std::string_view base = name.substr(0, end);
    const std::string_view language = base.substr(0, base.find('_'));
    for (const LocaleRow& row : kLocales) {
        if (row.posix == base || row.posix == language) return row.lcid;
    }
    return 0x0409;
}

LocaleFormat FormatOfLcid(std::uint32_t lcid) {
    for (const LocaleRow& row : kLocales) {
        if (row.lcid == lcid)
            return LocaleFormat{std::string(row.short_date), std::string(row.decimal), std::string(row.thousand)};
    }
    // This recursion stops after one step because the table has a 0x0409 row; without that row it
    // would never end.
    return FormatOfLcid(0x0409);
}

}  // namespace bw::platform
