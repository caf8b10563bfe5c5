/* A block with a byte register of bits, a plain register and a counter */
/* made of two halves without bits.                                     */
struct st_timer {
    union {
        unsigned char BYTE;
        struct {
            unsigned char IE   :1;
            unsigned char MODE :2;
            unsigned char      :5;
        } BIT;
    } CTRL;
    unsigned char STAT;
    union {
        unsigned short WORD;
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE;
    } CNT;
};
#define TIMER0 (*(volatile struct st_timer *)0xFFFFB0)
