/*
 * Treats neighbouring character records as one letter, first on trial and then for good.
 * ChainedComponents links their component lists, wholeOfRun builds a temporary record over that
 * chain, and joinRun makes an accepted reading permanent. The chain has to end before joinRun is
 * called, because joinRun walks each character's own list to its tail. wordReadingKey packs what a
 * word's reading depends on into bytes, which RememberedWordReadings uses as its lookup key.
 */
#include "libs/glyphon/latin/driver/PieceRuns.h"

#include <algorithm>
#include <cstdint>

namespace ocn {

ChainedComponents::ChainedComponents(std::span<OCN_CHAR* const> run)
{
    OCN_CPNT* tail = nullptr;
    for (OCN_CHAR* c : run.first(std::min(run.size(), kMostRunPieces))) {
        if (!c->cpnt_list)
            continue;
        if (tail) {
            tails_[count_] = tail;
            // The tail's next is null here but its link need not be, so both are kept for the
            // destructor. Three characters with components make two saved joins.
            saved_[count_++] = {tail->next, tail->link};
            tail->next = tail->link = c->cpnt_list;
        } else {
            head_ = c->cpnt_list;
        }
        for (tail = c->cpnt_list; tail->next; tail = tail->next) { }
    }
}

ChainedComponents::~ChainedComponents()
{
    for (int k = 0; k < count_; ++k) {
        tails_[k]->next = saved_[k].first;
        tails_[k]->link = saved_[k].second;
    }
}

OCN_CHAR wholeOfRun(std::span<OCN_CHAR* const> run, const ChainedComponents& chain)
{
    const auto unite = [](const OCN_RECT& a, const OCN_RECT& b) {
        return OCN_RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                        std::max(a.bottom, b.bottom)};
    };
    // A copy by value, so the widened boxes stay off the line's own record. It borrows the chain's
    // components, and the run must not be empty.
    OCN_CHAR whole = *run.front();
    whole.cpnt_list = chain.head();
    whole.next = run.back()->next;
    for (const OCN_CHAR* c : run) {
        whole.box = unite(whole.box, c->box);
        whole.deskew_box = unite(whole.deskew_box, c->deskew_box);
        whole.overlap = whole.overlap || c->overlap;
    }
    return whole;
}

void joinRun(OCN_LINE* line, std::span<OCN_CHAR* const> run, const OCN_CHAR& joined)
{
    OCN_CHAR* first = run.front();
    // Read before the loop, which may free the run's last character.
    OCN_CHAR* after = run.back()->next;
    OCN_CPNT* components = first->cpnt_list;
    OCN_CPNT* tail = components;
    while (tail && tail->next)
        tail = tail->next;
    for (size_t k = 1; k < run.size(); ++k) {
        OCN_CHAR* c = run[k];
        if (c->cpnt_list) {
            if (tail)
                tail->next = tail->link = c->cpnt_list;
            else
                components = c->cpnt_list;
            for (tail = c->cpnt_list; tail->next; tail = tail->next) { }
        }
        // The components now belong to the first character, so the record lets go of them before
        // it is freed.
        c->cpnt_list = nullptr;
        c->next = nullptr;
        ocn_char_free(c);
        --line->char_count;
    }
    *first = joined;
    // The joined record still carries the list and successor of its trial, so both are replaced.
    first->cpnt_list = components;
    first->next = after;
}

std::string wordReadingKey(const OCN_LINE* line, const std::vector<OCN_CHAR*>& word, const OCN_CHAR* before)
{
    std::string key;
    // Appends values field by field, so padding inside the records stays out of the key.
    auto add = [&key](const auto&... values) {
        (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
    };
    add(line->box.left, line->box.top, line->box.right, line->box.bottom, line->deskew_box.left,
        line->deskew_box.top, line->deskew_box.right, line->deskew_box.bottom, line->x_height, line->cap_height,
        line->baseline);
    auto addCharacter = [&](const OCN_CHAR* c) {
        // Marks a missing neighbour with a 0 byte and a present one with 1.
        const uint8_t held = c != nullptr;
        add(held);
        if (!c)
            return;
        add(c->box.left, c->box.top, c->box.right, c->box.bottom, c->lang_mask, c->deskew_box.left,
            c->deskew_box.top, c->deskew_box.right, c->deskew_box.bottom, c->overlap, c->shape_key, c->attr,
            c->char_type, c->confidence, c->pass, c->ink, c->font_size, c->suspect);
        key.append(reinterpret_cast<const char*>(c->codes), sizeof c->codes);
        for (const OCN_CPNT* k = c->cpnt_list; k; k = k->next) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(k);
            add(at, k->deskew_box.left, k->deskew_box.right, k->deskew_box.top, k->deskew_box.bottom, k->box.left,
                k->box.right, k->box.top, k->box.bottom, k->line_group, k->kind, k->runs, k->pixels);
        }
        const uint8_t end = 0;
        add(end);
    };
    addCharacter(before);
    for (const OCN_CHAR* c : word)
        addCharacter(c);
    addCharacter(word.empty() ? nullptr : word.back()->next);
    return key;
}

} // namespace ocn
