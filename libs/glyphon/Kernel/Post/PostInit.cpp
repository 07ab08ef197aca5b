// Start-up of the post-processor: names every data file of a code page,
// loads them and releases them.
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostIs.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

struct PageFiles {
    const char* hidden;
    const char* user;
    const char* simDat;
    const char* simTbl;
    const char* postTbl;
    const char* cnfuTbl;
    const char* singLut;
    const char* words;
};

constexpr PageFiles kFiles[4] = {
    {"big5.hid", "def_big.dic", "sim_big.dat", "sim_big.tbl", "post_big.tbl", "cnfu_big.tbl", "sing_big.lut", "ptc_all.bin"},
    {"gb.hid", "def_gb.dic", "sim_gb.dat", "sim_gb.tbl", "post_gb.tbl", "cnfu_gb.tbl", "sing_gb.lut", "psc_all.bin"},
    {"jis.hid", "def_jis.dic", "sim_jis.dat", "sim_jis.tbl", "post_jis.tbl", "cnfu_jis.tbl", "sing_jis.lut", "pjp_all.bin"},
    {"ksc.hid", "def_ksc.dic", "sim_ksc.dat", "sim_ksc.tbl", "post_ksc.tbl", "cnfu_ksc.tbl", "sing_ksc.lut", "pko_all.bin"},
};

// A path that does not fit is left empty: no file of that name opens.
void name(char (&target)[POST_PATH_SIZE], const char* file)
{
    const int n = std::snprintf(target, sizeof target, "%s%s", szMyCommPath, file);
    if (n < 0 || n >= static_cast<int>(sizeof target))
        target[0] = '\0';
}

void release(_TypeDefLoadZirkBinParam*& record)
{
    if (record) {
        FreeZirkBin(record);
        record = nullptr;
    }
}

} // namespace

extern "C" {

char szMyCommPath[POST_PATH_SIZE];
uint16_t nMyRecogLanguage;
char szHidDic[POST_PATH_SIZE], szUserDic[POST_PATH_SIZE], szSimDat[POST_PATH_SIZE], szSimTbl[POST_PATH_SIZE],
    szPostTbl[POST_PATH_SIZE], szCnfuTbl[POST_PATH_SIZE], szSingLut[POST_PATH_SIZE], szTrig[POST_PATH_SIZE];
_TypeDefLoadZirkBinParam* pParamP_All;
_TypeDefLoadZirkBinParam *pParamB_All, *pParamB_Ad1, *pParamB_Ad2, *pParamB_Ad3, *pParamB_Ad4, *pParamB_Ad5,
    *pParamB_Ad6, *pParamB_Ad7, *pParamB_Ad12, *pParamB_FHD, *pParamB_FAll, *pParamB_Crct, *pParamB_Ycp,
    *pParamB_PFid, *pParamB_NCrt, *pParamB_DepT, *pParamB_EmlH, *pParamB_HtpH, *pParamB_NumH;

const int16_t piSimTbl[4] = {14287, 8178, 8039, 8742};

void PostInit(const char* folder, int index)
{
    nMyRecogLanguage = static_cast<uint16_t>(index);
    std::snprintf(szMyCommPath, sizeof szMyCommPath, "%s", folder ? folder : "");
    if (index < 0 || index > 3)
        return;
    const PageFiles& files = kFiles[index];
    name(szHidDic, files.hidden);
    name(szUserDic, files.user);
    name(szSimDat, files.simDat);
    name(szSimTbl, files.simTbl);
    name(szPostTbl, files.postTbl);
    name(szCnfuTbl, files.cnfuTbl);
    name(szSingLut, files.singLut);
    name(szTrig, "kana.tri");
    Post_PostCnct.nRows = Post_SimCnct.nRows = Post_CnfuCnct.nRows = piSimTbl[index];
    digit = pwMultDigitBcr[index];
    pWideCharacterDigit = pwMultWideCharacterDigit[index];
    quan = pwMultQuan[index];
    symb_range = pwMultSymbRange[index];
    symb_for_digit = pwMultSymbForDigit[index];
    prequan = pwMultPrequan[index];
    postpair = pwMultPostpair[index];
    HiddenDicInit(&MyHiddic);
    SingInit();
}

int PostLoad(void)
{
    if (nMyRecogLanguage > 3)
        return -1;
    // The Korean tables are language 4; index 3 would pick the English ones.
    SetLanguage(nullptr, nMyRecogLanguage == 3 ? static_cast<int>(OCR_LANG_KSC) : nMyRecogLanguage);
    release(pParamP_All);
    pParamP_All = LoadZirkBin(kFiles[nMyRecogLanguage].words);
    if (LoadHiddenDic(&MyHiddic, szHidDic, 0) == -1)
        return -1;
    if (SingLoad() == -1 || TriLoad() == -1 || SimlarLoad() == -1)
        return -1;
    if (CnctTblLoad(szPostTbl, &Post_PostCnct) == -1 || CnctTblLoad(szSimTbl, &Post_SimCnct) == -1)
        return -1;
    CnctTblLoad(szCnfuTbl, &Post_CnfuCnct);
    return 1;
}

int PostClose(void)
{
    if (nMyRecogLanguage > 3)
        return -1;
    SingClose();
    TriClose();
    SimlarClose();
    CnctTblClose(&Post_PostCnct);
    CnctTblClose(&Post_SimCnct);
    CnctTblClose(&Post_CnfuCnct);
    release(pParamP_All);
    for (_TypeDefLoadZirkBinParam** slot :
         {&pParamB_All, &pParamB_Ad1, &pParamB_Ad2, &pParamB_Ad3, &pParamB_Ad4, &pParamB_Ad5, &pParamB_Ad6,
          &pParamB_Ad7, &pParamB_Ad12, &pParamB_FHD, &pParamB_FAll, &pParamB_Crct, &pParamB_Ycp, &pParamB_PFid,
          &pParamB_NCrt, &pParamB_DepT, &pParamB_EmlH, &pParamB_HtpH, &pParamB_NumH})
        release(*slot);
    FreeHiddenDic(&MyHiddic);
    return 1;
}

} // extern "C"
