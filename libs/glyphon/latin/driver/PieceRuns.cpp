#include "libs/glyphon/latin/driver/PieceRuns.h"

#include <algorithm>

namespace ocn {

ChainedComponents::ChainedComponents(std::span<OCN_CHAR* const> run)
{
    OCN_CPNT* tail = nullptr;
    for (OCN_CHAR* c : run.first(std::min(run.size(), kMostRunPieces))) {
        if (!c->cpnt_list)
            continue;
        if (tail) {
            tails_[count_] = tail;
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
        c->cpnt_list = nullptr;
        c->next = nullptr;
        ocn_char_free(c);
        --line->char_count;
    }
    *first = joined;
    first->cpnt_list = components;
    first->next = after;
}

} // namespace ocn
