// Hand-built pages for the re-checking tests: pools per test, the code page
// set and put back, and blocks, sub-blocks and lines from characters.
#pragma once

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <initializer_list>
#include <vector>

namespace rechecktest {

class PageTest : public kerneltest::PoolsTest {
protected:
    void SetUp() override
    {
        PoolsTest::SetUp();
        savedLanguage_ = nDudoLanguage;
    }
    void TearDown() override
    {
        nDudoLanguage = savedLanguage_;
        PoolsTest::TearDown();
    }

    // A character with the candidates (distances 100, 200, ...) and a type.
    static OCR_CHAR* withCodes(std::initializer_list<int> codes, int type = 1, int left = 0)
    {
        OCR_CHAR* c = makeChar(left, 0, left + 20, 20);
        int i = 0;
        for (int code : codes) {
            c->Code[i] = code;
            c->Distance[i] = 100 * (i + 1);
            ++i;
        }
        c->nCandidate = i;
        c->nType = type;
        return c;
    }
    static OCR_SUBBLOCK* subBlock(std::initializer_list<OCR_LINE*> lines, int dataType = 119, int type = 1,
                                  int direction = OCR_DIR_HORIZONTAL)
    {
        OCR_SUBBLOCK* s = subblock_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(s));
        kerneltest::chain(s->lpLine, lines);
        s->nLineCount = static_cast<int>(lines.size());
        s->nKind = direction;
        set_attribute(OCR_ATTR_DATA_TYPE, s->attri, dataType);
        set_attribute(OCR_ATTR_TYPE, s->attri, type);
        return s;
    }
    static OCR_BLOCK* block(std::initializer_list<OCR_SUBBLOCK*> subBlocks, bool table = false)
    {
        OCR_BLOCK* b = block_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(b));
        kerneltest::chain(b->lpSubBlock, subBlocks);
        set_attribute(OCR_ATTR_TABLE, b->attri, table ? 1 : 0);
        return b;
    }
    static std::vector<int> codes(const OCR_CHAR* c)
    {
        return std::vector<int>(c->Code, c->Code + std::clamp(c->nCandidate, 0, 10));
    }
    template <class Record>
    static int count(const Record* r)
    {
        int n = 0;
        for (; r; r = r->lpNext)
            ++n;
        return n;
    }

private:
    uint8_t savedLanguage_ = 255;
};

// Pages read with stand-in recognisers: the engine table starts from the
// defaults, each fixture changes what it needs in `useEngines`, and the
// default table is back after every test.
class EnginePageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        engines_ = *recog_default_engines();
        useEngines(engines_);
        recog_set_engines(&engines_);
    }
    void TearDown() override
    {
        recog_set_engines(nullptr);
        PageTest::TearDown();
    }
    virtual void useEngines(RECOG_ENGINES& engines) = 0;
    RECOG_ENGINES engines_{};
};

} // namespace rechecktest
