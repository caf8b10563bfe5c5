/* Halves without a bit view, then a register with one: each union's */
/* bits follow that union's lines.                                    */
struct st_g {
    union {
        unsigned short WORD;
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE;
    } CNT;
    union {
        unsigned char BYTE;
        struct {
            unsigned char F7:1;
            unsigned char F6:1;
            unsigned char   :6;
        } BIT;
    } STAT;
    unsigned char wk;
    union {
        unsigned short WORD;
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE;
        struct {
            unsigned short B15:1;
            unsigned short    :14;
            unsigned short B0:1;
        } BIT;
    } DR;
};
#define G (*(volatile struct st_g *)0xFFFFE100)
