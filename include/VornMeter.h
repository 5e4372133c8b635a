/* VornMeter.dll reads and writes the IC cards of prepaid meters.
 *
 * Unless a function says otherwise it answers with a VornResult.
 *
 * Calls from several threads run one after another, each as if alone: a call waits until the one
 * in progress has returned. A call from the thread whose call is in progress, made from a window
 * message that the call dispatches while it waits for a reader, a meter or the clerk, is answered
 * VORN_CALL_IN_PROGRESS at once. What spans several calls still needs one thread, or the host's
 * own order: OpenComm, the calls with port 0 and CloseComm; GetCardData and the calls with port -1
 * or SetCardData that use its image; the text of ReadOPCard.
 *
 * A port is 1 or more for a reader that the call opens and closes itself, 0 for the reader that
 * OpenComm opened, or -1 for the card image in memory that GetCardData loads.
 * A card image or password argument is an array of VORN_IMAGE_SIZE bytes.
 * A date counts the days since 30 December 1899, its fraction being the time of day.
 *
 * The keys are those of section [VornMeter] of CardKeys.ini, in the host's folder, which must hold
 * every one of them. A call that needs them, where one is missing or malformed, answers VORN_ERROR
 * and presents no code; docs/Settings.md names the calls that answer otherwise.
 */
#ifndef VORNMETER_H
#define VORNMETER_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { VORN_IMAGE_SIZE = 2048, VORN_CARD_SIZE = 256 };
enum { VORN_PORT_MEMORY = -1, VORN_PORT_OPENED = 0 };

/* Codes of other makers' libraries are passed on as they are, or shifted by an offset below. */
enum VornResult {
  VORN_OK = 0,
  VORN_TRANSFER_FAILED = -1,
  /* Or refused by the card. Each refused code takes one of an SLE4442's three tries, and an
   * accepted one gives them back; a card opened under another PasswordSeed refuses the right one.
   * Write nothing more to the card until the key that it was opened with is known. */
  VORN_PASSWORD_NOT_CHANGED = -4,
  VORN_CARD_NOT_RECOGNISED = -5,
  VORN_HEADER_TYPE_UNKNOWN = -6,
  VORN_ERROR = -7,

  /* Electricity records, and what all user cards share. */
  VORN_E_METER_TYPE_NOT_SET = -8,
  VORN_E_USER_NOT_SET = -9,
  VORN_BAD_TRADE_TIMES = -10,
  VORN_E_NO_READER = -11,
  VORN_OTHER_USER = -12,
  VORN_CIPHER_USER_DIFFERS = -13,
  VORN_CIPHER_CONSTANT_DIFFERS = -14,
  VORN_E_NO_METER_DATA = -15,
  VORN_FORMAT_LETTER_MISSING = -20,
  VORN_FORMAT_MARK_MISSING = -21,
  VORN_DATA_DIFFERS = -22,
  VORN_VARIANT_LETTER_WRONG = -23,
  VORN_HEADER_METER_TYPE_NOT_SET = -24,
  VORN_BAD_AREA_CODE = -25,
  VORN_HEADER_BAD_CARD_TYPE = -26,
  VORN_HEADER_USER_NOT_SET = -27,
  VORN_HEADER_NO_LAYOUT = -28,
  VORN_HEADER_BAD_USER_NO = -29,
  VORN_PASSWORD_NOT_DERIVED = -31,
  VORN_E_NO_WRITER = -32,
  VORN_BAD_QUANTITY = -33,
  VORN_BAD_USER_NO = -34,
  VORN_BAD_CARD_TYPE = -35,
  VORN_TRADE_TIMES_DIFFER = -36,
  VORN_BAD_METER_CONSTANT = -37,
  VORN_E_BAD_ALERT_LEVEL1 = -38,
  VORN_E_BAD_ALERT_LEVEL2 = -39,
  VORN_E_COMPOSING_FAILED = -41,
  VORN_BAD_MULTIPLY = -43,
  VORN_OTHER_AREA = -44,
  VORN_BAD_CURRENT_LOAD = -45,

  /* A call from a window message, on a thread whose call is still in progress. Nothing was done:
   * make the call again once the other has returned. */
  VORN_CALL_IN_PROGRESS = -50,

  /* Water and third-family records. */
  VORN_TYPE_NOT_SUPPORTED = -60,
  VORN_WRONG_FAMILY = -61,
  VORN_USER_NOT_SET = -62,
  VORN_BAD_SLOT = -63,
  VORN_RECORD_CHECK_WRONG = -64,
  VORN_NO_METER_DATA = -65,
  VORN_TOTALS_CHECK_WRONG = -66,
  VORN_W_COMPOSING_FAILED = -67,
  VORN_BAD_AMOUNT = -68,
  VORN_W_BAD_ALERT_LEVEL1 = -69,
  VORN_W_BAD_ALERT_LEVEL2 = -70,
  VORN_O_HEADER_CHECK_WRONG = -71,
  VORN_O_STATUS_CHECK_WRONG = -72,
  VORN_O_PERIOD_CHECK_WRONG = -73,
  VORN_NO_READING_DATE = -74,

  /* Meter-reading cards. */
  VORN_BAD_RECORD_POINTER = -75,
  VORN_NOT_A_READING_CARD = -76,
  VORN_INDEX_ABOVE_COUNT = -77,
  VORN_INDEX_BEYOND_CARD = -78,
  VORN_INDEX_NOT_SET = -79,
  VORN_SALE_MARK_MISSING = -80,

  /* Operator cards and erasing. */
  VORN_BAD_OPERATOR_MEDIUM = -90,
  VORN_BAD_OPERATOR_NO = -91,
  VORN_OPERATOR_PASSWORD_EMPTY = -92,
  VORN_OTHER_OPERATOR = -93,
  VORN_NOT_AN_OPERATOR_CARD = -94,
  VORN_IS_AN_OPERATOR_CARD = -95,
  VORN_CANNOT_ERASE_MEDIUM = -119,

  /* Setting cards. "NO_..._CARD" means that the meter type has no such card. */
  VORN_NO_READING_CARD_FOR_111 = -100,
  VORN_NO_READING_CARD = -101,
  VORN_BAD_SETTING_MEDIUM = -102,
  VORN_BAD_SETTING_AREA_CODE = -103,
  VORN_BAD_TIMES = -104,
  VORN_BAD_DATE_TIME = -105,
  VORN_BAD_METER_NO = -106,
  VORN_NO_SHOW_DATE_CARD = -107,
  VORN_BAD_MODE = -108,
  VORN_NO_CHECK_CARD_FOR_301 = -109,
  VORN_NO_CHECK_CARD = -110,
  VORN_NO_CLEAR_CARD = -111,
  VORN_NO_NUMBER_CARD = -112,
  VORN_NO_VALVE_TEST_CARD = -113,
  VORN_NO_SWITCH_CARD = -114,
  VORN_NO_LIMITS_CARD = -115,
  VORN_BAD_FIRST_LIMIT = -116,
  VORN_BAD_SECOND_LIMIT = -117,
  VORN_BAD_THIRD_LIMIT = -118,
  VORN_NO_DATE_CARD = -120,
  VORN_NO_PURCHASE_CARD = -122,
  VORN_NO_FUNCTION_CARD = -123,
  VORN_NO_TARIFF_CARD = -124,
  VORN_BAD_HOARD_QTY = -125,
  VORN_BAD_CONSTANT = -126,
  VORN_BAD_RATIO = -127,
  VORN_BAD_PRICE = -128,
  VORN_BAD_STEP_QTY = -129,
  VORN_BAD_FREEZE_DATE = -130,
  VORN_BAD_START_DATE = -131,

  VORN_NO_RECORDS = -121,
  VORN_INFRARED_LETTER_MISSING = -200,
  VORN_INFRARED_FORM_TOO_SHORT = -201,

  /* Other makers' libraries. */
  VORN_YH_OFFSET = -300, /* plus YHMeterInterFace's answer */
  VORN_QB_OFFSET = -400, /* plus QBQuenEMeter's answer */
  VORN_PROJECT_READ_FAILED = -405,
  VORN_PROJECT_SALE_REFUSED = -406
};

/* What ReadCard, WriteCard and ChangePsw talk to. */
enum VornCardKind {
  VORN_AT24C02 = 0,
  VORN_SLE4442 = 1,
  VORN_INFRARED_SHORT = 2,
  VORN_INFRARED_LONG = 3,
  VORN_T5557 = 4,
  VORN_S50 = 5
};

/* The reader's own answers, which those three and WriteNewAreaCode pass on. WriteNewAreaCode
 * answers a code that the card refused with VORN_PASSWORD_NOT_CHANGED. */
enum VornCardResult {
  VORN_CARD_DONE = 0,
  VORN_CARD_FAILED = -1,
  VORN_CARD_WRONG_REPLY = -2, /* code refused: a serial reader's 'Z' to it, or a byte that an
                               * SLE4442 did not take under it on a USB or HID reader; a meter's
                               * wrong opening */
  VORN_CARD_REFUSED = -3,     /* code, password or key refused; no challenge from a meter */
  VORN_CARD_NOT_CHANGED = -4, /* the password change is not known to have taken: after a lost
                               * answer the card may hold either password */
  VORN_METER_DATA_MISSING = -4,
  VORN_METER_CHECK_WRONG = -5,
  VORN_METER_NO_ACKNOWLEDGEMENT = -6,
  VORN_METER_ANSWERED_U = -7,
  VORN_METER_ANSWERED_LESS = -8,
  VORN_METER_ANSWERED_OTHER = -9
};

/* TEData.OperMode; TWData.WriteHeader takes the same values. */
enum VornOperMode { VORN_SALE = 0, VORN_OPENING = 1, VORN_REISSUE = 2 };

/* Hosts set the reserved bytes of the records to 0. Each field says what the library does with it:
 *   key    names the card and the meter: set it before every read and write; most reads
 *          compare it with the card
 *   write  WriteUserData and SetCardData take it; a read leaves it as it was
 *   read   a read fills it where the card's format carries it; a write does not look at it
 *   both   a write takes it, and a read fills it where the card's format carries it
 * A format takes and fills only the fields that it carries, and a read leaves the others as they
 * were, so a field that a type does not use keeps what the host put there. */

/* The card header, which ReadPubData fills. */
typedef struct TPubData {
  int32_t MeterType; /* key: 0 detects the medium; another maker's library may set it (230, 250) */
  int32_t AreaCode;  /* key, 1 or more; the read replaces it with the card's */
  int32_t CardType;  /* read */
  uint8_t Reserved12[4];
  int64_t UserNo; /* read */
} TPubData;

/* One electricity meter (types 1xx). */
typedef struct TEData {
  int32_t OperMode; /* write: a VornOperMode */
  /* both: the quantity that the card carries. The control puts this purchase here for types 101
   * and 102, and the total ever bought for the others. */
  float BuyQty;
  int64_t UserNo;    /* key */
  int32_t CardType;  /* key; some reads set it from the card */
  int32_t AreaCode;  /* key */
  int32_t MeterType; /* key */
  /* write, and reads take it too: host units in one card unit. A read sets it to 1 for types 103,
   * 105, 113 and 120, and from 0 to 1 for type 170. */
  int32_t Multiply;
  int32_t MetConst;    /* both: pulses per unit; a read of type 105 also takes it */
  int32_t CurrentLoad; /* both */
  int32_t AlertLevel2; /* both */
  /* both. Each electricity type on an SLE4442 but 102 keeps its high byte in that of ModeBits: with
   * ModeBits other than 0 it must be below 256, or the write answers VORN_E_BAD_ALERT_LEVEL1. */
  int32_t AlertLevel1;
  int32_t TradeTimes;  /* both; reads of types 101 and 102 also take it, above 0 */
  int32_t TotalDosage; /* read: the total bought, as the card reports it. No write takes it. */
  float UsedQty;       /* read; some types also write it at an opening or a re-issue */
  float Surplus;       /* read */
  int32_t StatusBits;  /* read */
  int32_t ReturnByte0; /* read, as are the other Return fields, which mean what the meter defines */
  int32_t ReturnWord1;
  int32_t ReturnWord2;
  int32_t ReturnMax1;
  int32_t ReturnMax2;
  int32_t ReturnByte1;
  int32_t ReturnByte2;
  int32_t ReturnByte3;
  int32_t ReturnByte4;
  int32_t ParamQty1; /* both */
  int32_t ParamQty2; /* both */
  /* both: the meter's mode, two bits, or one where the card is the infrared exchange. A write
   * refuses a mode that its card cannot hold with VORN_E_BAD_ALERT_LEVEL1. But on types 103 to 105,
   * 113 and 114 a mode of 0 takes an AlertLevel1 of 256 to 1023, and a read then answers a mode of
   * 1 to 3: the level's upper bits, which share the mode's byte. */
  int32_t ModeBits;
  int32_t StepMode; /* write: 0, Price0 alone; otherwise Price and StepQty */
  float Price0;     /* write */
  float Price[4];   /* write */
  float StepQty[4]; /* write */
  uint8_t Reserved156[4];
  double StepDateTime;  /* write */
  int32_t ParamVersion; /* write */
  int32_t HoardQty;     /* both: the most that the meter may hold */
  int64_t MeterNo;      /* both */
  int32_t MeterMode;    /* write */
  uint8_t Reserved188[4];
  double ReadingDate;  /* read */
  int32_t CardVersion; /* write */
  uint8_t Reserved204[4];
} TEData;

/* One water meter (types 2xx). A card carries up to four. */
typedef struct TWData {
  /* both: the quantity that the card carries. The control puts the total ever bought here, and
   * also in TotalDosage, which only type 218 writes: an opening or a sale with Amount 0 puts no
   * water on the card, whatever TotalDosage says. */
  float Amount;
  uint8_t Reserved4[4];
  int64_t UserNo;      /* key */
  int32_t CardType;    /* key; some reads set it from the card */
  int32_t AreaCode;    /* key */
  int32_t MeterType;   /* key */
  int32_t Slot;        /* key: 1 to 4 */
  int32_t AlertLevel2; /* both */
  int32_t AlertLevel1; /* both */
  uint8_t Reserved40[4];
  int32_t WriteHeader; /* write: a VornOperMode; 1 when the card is being issued */
  int32_t StatusBits;  /* read */
  int32_t TradeTimes;  /* both */
  float TotalDosage;   /* read: the total bought, as the card reports it; type 218 also writes it */
  float UsedQty;       /* read; a few types also write it, most of them only at an opening */
  uint8_t Reserved64[8];
  double ReadingDate;    /* read */
  float Surplus;         /* read */
  float PeriodQty[12];   /* read: -1 for none */
  float HoardQty;        /* write */
  int32_t StepMode;      /* write */
  float Price0;          /* write */
  float Price[4];        /* write */
  float StepQty[4];      /* write */
  double StepDateTime;   /* write */
  int64_t MeterNo;       /* read */
  int32_t ParamVersion;  /* write */
  int32_t CardVersion;   /* write */
  double StartTime;      /* both: the span sold to a time-controlled meter */
  double EndTime;        /* both */
  int32_t TimeCtrlValue; /* write */
  uint8_t Reserved220[4];
} TWData;

/* One meter of the third family (types 3xx), which only reports. A card carries up to six. */
typedef struct TOData {
  int64_t UserNo;      /* key */
  int32_t CardType;    /* key */
  int32_t AreaCode;    /* key */
  int32_t MeterType;   /* key */
  int32_t Slot;        /* key: 1 to 6 */
  int32_t Status;      /* read */
  float Reading;       /* read */
  double HistoryDate;  /* read */
  double ReadingDate;  /* read */
  float PeriodQty[12]; /* read: -1 for none */
} TOData;

static_assert(sizeof(TPubData) == 24 && offsetof(TPubData, UserNo) == 16, "TPubData layout");
static_assert(sizeof(TEData) == 208 && offsetof(TEData, TradeTimes) == 48 &&
                  offsetof(TEData, ParamQty1) == 104 && offsetof(TEData, StepDateTime) == 160 &&
                  offsetof(TEData, MeterNo) == 176 && offsetof(TEData, ReadingDate) == 192,
              "TEData layout");
static_assert(sizeof(TWData) == 224 && offsetof(TWData, WriteHeader) == 44 &&
                  offsetof(TWData, ReadingDate) == 72 && offsetof(TWData, HoardQty) == 132 &&
                  offsetof(TWData, StepDateTime) == 176 && offsetof(TWData, StartTime) == 200,
              "TWData layout");
static_assert(sizeof(TOData) == 96 && offsetof(TOData, HistoryDate) == 32 &&
                  offsetof(TOData, PeriodQty) == 48,
              "TOData layout");

/* The reader that calls with port 0 use. */
int32_t __stdcall OpenComm(int32_t port);
int32_t __stdcall CloseComm(void);

/* User cards. Before reading a record, set its MeterType, AreaCode, CardType, UserNo and Slot.
 * An infrared meter is read once, by ReadPubData; its records are then read with port 0.
 * ReadPubData ignores `reserved`: pass 1, as the control does. */
int32_t __stdcall ReadPubData(int32_t port, TPubData* pub, int32_t reserved);
int32_t __stdcall ReadEData(int32_t port, TEData* rec);
int32_t __stdcall ReadWData(int32_t port, TWData* rec);
int32_t __stdcall ReadOData(int32_t port, TOData* rec);

/* Opens an account or sells. A null pointer is an absent record. */
int32_t __stdcall WriteUserData(int32_t port, const TEData* e, const TWData* w1, const TWData* w2,
                                const TWData* w3, const TWData* w4, const TOData* o1,
                                const TOData* o2, const TOData* o3, const TOData* o4,
                                const TOData* o5, const TOData* o6);

/* For hosts that move the bytes themselves: GetCardData loads the card in memory, and SetCardData
 * composes a write over it into `image` (256 bytes) and `psc` (8 bytes; the code is the first 3).
 */
int32_t __stdcall GetCardData(const uint8_t* image);
int32_t __stdcall SetCardData(const TEData* e, const TWData* w1, const TWData* w2, const TWData* w3,
                              const TWData* w4, const TOData* o1, const TOData* o2,
                              const TOData* o3, const TOData* o4, const TOData* o5,
                              const TOData* o6, uint8_t* image, uint8_t* psc);

/* The pending area code, which the meter takes over from the card.
 * read_mode: 0 asks the user, 1 is infrared, 2 wireless. */
int32_t __stdcall Read_Old_Card(int32_t port, int32_t* new_area_code, int32_t* card_type,
                                int64_t* user_no, int32_t* area_code, int32_t read_mode);
int32_t __stdcall Write_Old_Card(int32_t port, int32_t new_area_code, int32_t card_type,
                                 int64_t user_no, int32_t area_code, int32_t read_mode);
int32_t __stdcall WriteNewAreaCode(int32_t port, int32_t meter_type, int32_t new_area_code);

/* Raw bytes. These answer with a VornCardResult, VORN_ERROR or VORN_CALL_IN_PROGRESS. */
int32_t __stdcall ReadCard(int32_t port, int32_t kind, int32_t start, int32_t length,
                           uint8_t* buffer);
/* On the USB and HID readers an SLE4442 shows by a byte of the range, read back, that it took the
 * code, and one that did not answers VORN_CARD_WRONG_REPLY. The chip maker's bytes alone show
 * nothing, and a write of no byte is not sent there. */
int32_t __stdcall WriteCard(int32_t port, int32_t kind, int32_t start, int32_t length,
                            const uint8_t* buffer, const uint8_t* psc);
/* Answers 0 only once the card has shown that it takes the new code. On the USB and HID readers its
 * last byte takes its complement under the old code, and its own value again under the new one,
 * each read back: a refused old code answers VORN_CARD_REFUSED, and a card that kept the old code
 * VORN_CARD_NOT_CHANGED. */
int32_t __stdcall ChangePsw(int32_t port, const uint8_t* old_psc, const uint8_t* new_psc);

/* Operator cards. The password that ReadOPCard points to lasts until its next call, from any
 * thread. */
int32_t __stdcall ReadOPCard(int32_t port, int32_t kind, int32_t* op_no, const char** password);
int32_t __stdcall WriteOPCard(int32_t port, int32_t kind, int32_t op_no, const char* password);
/* ClearCard erases what is in the reader, by its second argument: VORN_AT24C02 or VORN_SLE4442 (an
 * SLE4442 operator card is refused), VORN_INFRARED_SHORT or VORN_INFRARED_LONG the meter reached
 * through the infrared exchange, in the form that the reader type gives, and 250 or 251 a card of
 * HY_InterFace's meters. Any other value, a meter type included, answers VORN_CANNOT_ERASE_MEDIUM.
 */
int32_t __stdcall ClearCard(int32_t port, int32_t kind_or_type);

/* Meter-reading cards. The Times functions answer with the count of records, or a negative code;
 * an index counts from 1. */
int32_t __stdcall ReadE16CardTimes(int32_t port);
int32_t __stdcall ReadW16CardTimes(int32_t port);
int32_t __stdcall ReadO16CardTimes(int32_t port);
int32_t __stdcall ReadE16Card(int32_t port, int32_t index, TEData* rec);
int32_t __stdcall ReadW16Card(int32_t port, int32_t index, TWData* rec);
int32_t __stdcall ReadO16Card(int32_t port, int32_t index, TOData* rec);
int32_t __stdcall ReadECard_rif(int32_t port, TEData* rec);
int32_t __stdcall ReadWCard_rif(int32_t port, TWData* rec);
int32_t __stdcall Read_Infa_ZG_Card(int32_t port, TWData* rec);
int32_t __stdcall Read_QB_CBCard(int32_t ignored, TWData* rec);
int32_t __stdcall Read_WX_CBCard(int32_t ignored, TWData* rec);

/* Setting cards. Port 0 does not serve here: each call opens its own reader. */
int32_t __stdcall Writecard_CBData(int32_t port, int32_t meter_type, int32_t area_code);
int32_t __stdcall Writecard_Check(int32_t port, int32_t meter_type, int32_t area_code,
                                  int32_t check_mode);
int32_t __stdcall Writecard_Clear(int32_t port, int32_t meter_type, int32_t area_code,
                                  int32_t times, int32_t code_variant, int32_t yh_number);
int32_t __stdcall Writecard_ModifyDate(int32_t port, int32_t meter_type, int32_t area_code,
                                       const char* date_time);
int32_t __stdcall Writecard_ModifyFhBj(int32_t port, int32_t meter_type, int32_t area_code,
                                       int32_t current_load, int32_t alert_level1,
                                       int32_t alert_level2, int64_t meter_no);
int32_t __stdcall Writecard_PayWater(int32_t port, int32_t meter_type, int32_t area_code,
                                     int32_t times, int32_t amount);
int32_t __stdcall Writecard_ModifyMaxTj(int32_t port, int32_t meter_type, int32_t area_code,
                                        int32_t max_hoard);
int32_t __stdcall WriteCard_Func(int32_t meter_type, int32_t func_code, int32_t a3, int32_t a4);
int32_t __stdcall Writecard_SQK(int32_t ignored_port, int32_t ignored_meter_type);
int32_t __stdcall Writecard_SetNo(int32_t port, int32_t meter_type, int32_t water_no);
int32_t __stdcall Writecard_GyBh(int32_t port, int32_t meter_type, int32_t area_code,
                                 int32_t on_off);
int32_t __stdcall Writecard_ValveTest(int32_t port, int32_t meter_type);
int32_t __stdcall Writecard_ShowDate(int32_t port, int32_t meter_type);
int32_t __stdcall Writecard_Modify_StepMeter_Data(int32_t port, int32_t meter_type,
                                                  int32_t area_code, int32_t current_load,
                                                  int32_t alert_level1, int32_t alert_level2,
                                                  int32_t hoard_qty, int32_t a8, int32_t a9);
int32_t __stdcall Writecard_Modify_StepMeter_Mode(
    int32_t port, int32_t meter_type, int32_t area_code, int32_t set_mode, int32_t meter_mode,
    float price1, float price2, float price3, float price4, int32_t amount1, int32_t amount2,
    int32_t amount3, const char* freeze_date, const char* start_date, int32_t code_variant);

#ifdef __cplusplus
}
#endif

#endif
