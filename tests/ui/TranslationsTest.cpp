// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts in the user's language: Brazilian Portuguese in a Portuguese locale, and exactly
// the English texts in any other. The catalogue is the one built from po/pt_BR.po.
#include <libintl.h>

#include <clocale>
#include <cstring>
#include <functional>

#include "MainWindowFixture.h"
#include "core/Translate.h"
#include "ui/Resources.h"
#include "ui/UnitSobre.h"

#ifndef DAX_BUILD_LOCALEDIR
#error "The built catalogues' folder is a build setting: see tests/ui/CMakeLists.txt."
#endif

namespace {

// Switches the whole locale for one scope, as the user's environment would at start-up.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : m_before(std::setlocale(LC_ALL, nullptr)) {
        m_found = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_before.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool found() const { return m_found; }

private:
    std::string m_before;
    bool m_found = false;
};

std::string label_of(Gtk::MenuItem& item) { return item.get_label(); }
std::string accessible_name(Gtk::Widget& widget) { return widget.get_accessible()->get_name(); }

}  // namespace

TEST(Translations, WindowTextsFollowTheLocale) {
    bindtextdomain(core::kTextDomain, DAX_BUILD_LOCALEDIR);
    bind_textdomain_codeset(core::kTextDomain, "UTF-8");
    // A language list of the user's own would come before the locale.
    g_unsetenv("LANGUAGE");

    using Reader = std::function<std::string(TestWindow&)>;
    struct Text {
        Reader read;
        const char* english;
        const char* portuguese;
    };
    const Text texts[] = {
        {[](TestWindow& w) { return label_of(w.MenuItem4); }, "List", "Lista"},
        {[](TestWindow& w) { return label_of(w.MenuItem13); }, "Add images...", "Adicionar imagens..."},
        {[](TestWindow& w) { return label_of(w.MenuItem17); }, "Save list...", "Salvar lista..."},
        {[](TestWindow& w) { return label_of(w.MenuItem16); }, "Load list...", "Carregar lista..."},
        {[](TestWindow& w) { return label_of(w.MenuItem6); }, "Settings", "Configurações"},
        {[](TestWindow& w) { return label_of(w.MenuItem8); }, "Clear list", "Limpar lista"},
        {[](TestWindow& w) { return label_of(w.menuManterProporcao); }, "Maintain aspect ratio", "Manter proporção"},
        {[](TestWindow& w) { return label_of(w.menuAjustarImagem); }, "Adjust image (to fit the entire screen)",
         "Ajustar imagem (para caber na tela inteira)"},
        {[](TestWindow& w) { return label_of(w.menuExcluirDaListaAsProntas); }, "Delete from the list the ready images",
         "Excluir da lista as imagens prontas"},
        {[](TestWindow& w) { return label_of(w.menuTrocarEspacoPorSub); }, "Replace space with underscore (_)",
         "Trocar espaço por sublinhado (_)"},
        {[](TestWindow& w) { return label_of(w.MenuItem7); }, "Help", "Ajuda"},
        {[](TestWindow& w) { return label_of(w.menuSobre); }, "About", "Sobre"},
        {[](TestWindow& w) { return label_of(w.MenuItem3); }, "How to use...", "Como usar..."},
        {[](TestWindow& w) { return label_of(w.MenuItem10); }, "Orvanto", "Orvanto"},
        {[](TestWindow& w) { return label_of(w.m_previous_photo_item); }, "Previous photo", "Foto anterior"},
        {[](TestWindow& w) { return label_of(w.m_next_photo_item); }, "Next photo", "Próxima foto"},
        {[](TestWindow& w) { return label_of(w.m_undo_rename_item); }, "Undo rename", "Desfazer renomeação"},
        {[](TestWindow& w) { return label_of(w.m_redo_rename_item); }, "Redo rename", "Refazer renomeação"},
        {[](TestWindow& w) { return label_of(w.m_quit_item); }, "Quit", "Sair"},
        {[](TestWindow& w) { return w.btVai.get_label(); }, "Go!", "Vai!"},
        {[](TestWindow& w) { return w.btVai1.get_label(); }, "Add images...", "Adicionar imagens..."},
        {[](TestWindow& w) { return w.Label1.get_text(); }, "Prefix:", "Prefixo:"},
        {[](TestWindow& w) { return w.Label2.get_text(); }, "Suffix:", "Sufixo:"},
        {[](TestWindow& w) { return accessible_name(w.nome); }, "New name", "Novo nome"},
        {[](TestWindow& w) { return accessible_name(w.extensao); }, "Extension", "Extensão"},
        {[](TestWindow& w) { return accessible_name(w.txtPrefixo); }, "Prefix", "Prefixo"},
        {[](TestWindow& w) { return accessible_name(w.txtSufixo); }, "Suffix", "Sufixo"},
        {[](TestWindow& w) { return accessible_name(w.img); }, "Photo", "Foto"},
    };
    for (const char* locale : {"C.UTF-8", "pt_BR.UTF-8"}) {
        SCOPED_TRACE(locale);
        const ScopedLocale switched(locale);
        ASSERT_TRUE(switched.found()) << locale << " is not generated on this machine (localedef makes it)";
        const bool portuguese = std::string(locale).starts_with("pt");
        core::PosixFileSystem file_system;
        TestWindow window(file_system);
        for (const Text& text : texts) {
            SCOPED_TRACE(text.english);
            EXPECT_EQ(text.read(window), portuguese ? text.portuguese : text.english);
        }
        // Every field a screen reader announces says what it is for, in the same language.
        for (Gtk::Widget* field : std::initializer_list<Gtk::Widget*>{
                 &window.nome, &window.extensao, &window.txtPrefixo, &window.txtSufixo, &window.img})
            EXPECT_FALSE(std::string(field->get_accessible()->get_description()).empty()) << accessible_name(*field);
    }
}

// "Prefixo:" and "Sufixo:" are wider than the room the window was drawn with: a label ends at least
// 4 px before its field, in every language, and only a label that needs it moves; the fields stay.
TEST(Translations, FieldLabelsEndBeforeTheirFields) {
    bindtextdomain(core::kTextDomain, DAX_BUILD_LOCALEDIR);
    bind_textdomain_codeset(core::kTextDomain, "UTF-8");
    g_unsetenv("LANGUAGE");
    for (const char* locale : {"C.UTF-8", "pt_BR.UTF-8"}) {
        SCOPED_TRACE(locale);
        const ScopedLocale switched(locale);
        ASSERT_TRUE(switched.found()) << locale << " is not generated on this machine (localedef makes it)";
        core::PosixFileSystem file_system;
        TestWindow window(file_system);
        window.show();
        ASSERT_TRUE(kit::run_until([&] { return window.txtSufixo.get_allocation().get_width() > 1; }));
        kit::pump();
        struct Row {
            Gtk::Label& label;
            Gtk::Entry& field;
            int drawn_label_left, field_left;
        };
        const Row rows[] = {{window.Label1, window.txtPrefixo, 13, 65}, {window.Label2, window.txtSufixo, 360, 408}};
        const int panel_left = window.Panel1.get_allocation().get_x();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.label.get_text());
            const Gtk::Allocation label = row.label.get_allocation();
            const int left = label.get_x() - panel_left;
            const int right = left + label.get_width();
            int text_width = 0, text_height = 0;
            row.label.get_layout()->get_pixel_size(text_width, text_height);
            EXPECT_EQ(row.field.get_allocation().get_x() - panel_left, row.field_left);
            EXPECT_LE(text_width, label.get_width());
            EXPECT_GE(left, 0);
            EXPECT_LE(right, row.field_left - 4);
            // At its drawn place where the text fits there, otherwise exactly 4 px before the field.
            EXPECT_TRUE(left == row.drawn_label_left || right == row.field_left - 4) << left << ".." << right;
        }
    }
}

namespace {

// The picture's pixels as the display shows them: the top-left width × height of the widget's window.
std::vector<guint8> pixels_on_screen(Gtk::Widget& widget, int width, int height) {
    const auto shot = Gdk::Pixbuf::create(Glib::RefPtr<Gdk::Drawable>(widget.get_window()), 0, 0, width, height);
    std::vector<guint8> rgb;
    for (int y = 0; y < height; ++y) {
        const guint8* row = shot->get_pixels() + y * shot->get_rowstride();
        for (int x = 0; x < width; ++x)
            rgb.insert(rgb.end(), row + x * shot->get_n_channels(), row + x * shot->get_n_channels() + 3);
    }
    return rgb;
}

// The built-in raw RGB rows of the instruction picture at the view's first size, without their padding.
std::vector<guint8> built_in_copy(int width, int height) {
    gsize size = 0;
    const auto bytes = ui::resource_bytes("instructions-649.rgb");
    const auto* data = static_cast<const guint8*>(bytes->get_data(size));
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<guint8> rgb;
    for (int y = 0; y < height && gsize((y + 1) * stride) <= size; ++y)
        rgb.insert(rgb.end(), data + y * stride, data + y * stride + width * 3);
    return rgb;
}

// Whether every pixel of the picture right of column `left` and below row `top` is black: a line
// of text too long for the picture reaches there.
bool black_right_of(const Glib::RefPtr<Gdk::Pixbuf>& picture, int left, int top) {
    for (int y = top; y < picture->get_height(); ++y)
        for (int x = left; x < picture->get_width(); ++x) {
            const guint8* pixel = picture->get_pixels() + y * picture->get_rowstride() + x * picture->get_n_channels();
            if (pixel[0] > 8 || pixel[1] > 8 || pixel[2] > 8) return false;
        }
    return true;
}

}  // namespace

// In Portuguese the window opens with the instruction picture in Portuguese, which the build drew
// from its SVG with the translated texts ("Lista › Adicionar imagens..."); in any other language
// with the English one. The large copy, read when the view grows, follows the same language.
TEST(Translations, TheInstructionPictureFollowsTheTextsLanguage) {
    bindtextdomain(core::kTextDomain, DAX_BUILD_LOCALEDIR);
    bind_textdomain_codeset(core::kTextDomain, "UTF-8");
    g_unsetenv("LANGUAGE");
    const int width = 649, height = 486;
    std::vector<std::vector<guint8>> shown;
    std::vector<Glib::RefPtr<Gdk::Pixbuf>> large;
    for (const char* locale : {"C.UTF-8", "pt_BR.UTF-8"}) {
        SCOPED_TRACE(locale);
        const ScopedLocale switched(locale);
        ASSERT_TRUE(switched.found()) << locale << " is not generated on this machine (localedef makes it)";
        core::PosixFileSystem file_system;
        TestWindow window(file_system);
        bool painted = false;
        window.img.signal_painted().connect([&] { painted = true; });
        window.show();
        ASSERT_TRUE(kit::run_until([&] { return painted; }));
        kit::pump();
        shown.push_back(pixels_on_screen(window.img, width, height));
        EXPECT_TRUE(shown.back() == built_in_copy(width, height)) << "the view does not show the built-in copy";
        large.push_back(ui::load_resource_pixbuf("instructions.png"));
    }
    ASSERT_EQ(shown.size(), 2u);
    int differing = 0;
    for (std::size_t i = 0; i < shown[0].size(); i += 3) differing += shown[0][i] != shown[1][i];
    EXPECT_GT(differing, 5000) << "the Portuguese picture is the English one";
    ASSERT_EQ(large[1]->get_width(), 1680);
    ASSERT_EQ(large[1]->get_height(), 1260);
    differing = 0;
    for (int y = 0; y < 1260; y += 2)
        differing += std::memcmp(large[0]->get_pixels() + y * large[0]->get_rowstride(),
                                 large[1]->get_pixels() + y * large[1]->get_rowstride(), 1680 * 3) != 0;
    EXPECT_GT(differing, 100) << "the large Portuguese picture is the English one";
    // Every translated line fits the picture: right of the English lines' end nothing is drawn,
    // below the icon at the top right.
    const Glib::RefPtr<Gdk::Pixbuf> portuguese_copy =
        Gdk::Pixbuf::create_from_data(shown[1].data(), Gdk::COLORSPACE_RGB, false, 8, width, height, width * 3);
    EXPECT_TRUE(black_right_of(portuguese_copy, 620, 116));
    EXPECT_TRUE(black_right_of(large[1], 1605, 300));
}

// The About window's copyright line fits the width its label was drawn with, in every language.
TEST(Translations, TheCopyrightLineFitsItsLabel) {
    bindtextdomain(core::kTextDomain, DAX_BUILD_LOCALEDIR);
    bind_textdomain_codeset(core::kTextDomain, "UTF-8");
    g_unsetenv("LANGUAGE");
    for (const char* locale : {"C.UTF-8", "pt_BR.UTF-8"}) {
        SCOPED_TRACE(locale);
        const ScopedLocale switched(locale);
        ASSERT_TRUE(switched.found()) << locale << " is not generated on this machine (localedef makes it)";
        TFormSobre about;
        int width = 0, height = 0;
        about.Label1.get_layout()->get_pixel_size(width, height);
        EXPECT_NE(std::string(about.Label1.get_text()).find("GPL"), std::string::npos);
        EXPECT_LE(width, 417);
    }
}
